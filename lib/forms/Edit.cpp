/*
 * Wraps the system's EDIT control in a skinned frame with an optional button. TextInsets turns the
 * margins and the button into non-client space through WM_NCCALCSIZE, and PaintFrame draws there
 * while the system control draws the text. Mouse messages feed the held, under-mouse and hover
 * flags through RedrawButton, and ButtonReleased fires the click. text_ mirrors the window's text:
 * SetText writes it from the program, Command brings typing back, and both raise OnChange when the
 * text differs.
 */
#include "lib/forms/Edit.h"

#include "lib/forms/EditMenu.h"
#include "lib/forms/Form.h"

namespace forms {

namespace {
// The plain look's sunken edge.
constexpr int kPlainEdge = 2;

TShiftState CurrentShift() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    return shift;
}

POINT ScreenPoint(LPARAM lParam) {
    // The halves are signed: 0xFFF6 is -10, a place on a monitor left of the primary one, not
    // 65526. Mouse-move and button-up messages give client coordinates, the others used here
    // screen ones.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
} // namespace

TbsSkinEdit::TbsSkinEdit(TComponent* owner) : TWinControl(owner), TSkinLook("edit") {
    TabStop = true;
    Color = clWindow;
    ParentFont = false;
}

TFont TbsSkinEdit::ShownFont() const {
    return UseSkinFont ? SkinFontOr(DefaultFont) : EffectiveFont();
}

HWND TbsSkinEdit::CreateWindowHandle(HWND parentWindow) {
    if (const skin::SkinObject* object = SkinObject())
        Height = object->Number("height").value_or(Height);
    DWORD style = ChildStyle() | ES_AUTOHSCROLL | (ReadOnly ? ES_READONLY : 0);
    HWND window = CreateWindowExA(0, "EDIT", text_.c_str(), style, Left, Top, Width, Height,
                                  parentWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window)
        Subclass(window);
    return window;
}

void TbsSkinEdit::HandleCreated() {
    if (MaxLength > 0)
        SendMessageA(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(MaxLength), 0);
    // Without a skin bgcolor no brush exists, and ControlColors then leaves the colours to the
    // system.
    if (const skin::SkinObject* object = SkinObject())
        if (auto bg = object->ColourOf("bgcolor"))
            background_.Reset(CreateSolidBrush(RGB(bg->r, bg->g, bg->b)));
    // The frame was measured before the window was ours.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TbsSkinEdit::ButtonRect() const {
    if (!ButtonMode)
        return RECT{0, 0, 0, 0};
    const skin::SkinObject* object = SkinObject();
    // The place's left counts from the field's right edge, and its right and bottom are a width
    // and a height: with Width 200 and the values 22, 3, 18, 16 the button spans 178 to 196 across
    // and 3 to 19 down.
    if (auto place = object ? object->SidesOf("buttonrect") : std::nullopt) {
        int left = Width - place->left;
        return RECT{left, place->top, left + place->right, place->top + place->bottom};
    }
    return RECT{Width - Height, 0, Width, Height};
}

RECT TbsSkinEdit::TextInsets() const {
    RECT insets{kPlainEdge, kPlainEdge, kPlainEdge, kPlainEdge};
    if (const skin::SkinObject* object = SkinObject()) {
        skin::Sides m = object->MarginsOf("picture");
        insets = RECT{m.left, m.top, m.right, m.bottom};
    }
    if (ButtonMode) {
        RECT button = ButtonRect();
        // The text must end before the button, and before the plain edge as well when there is no
        // skin: Width 200 and Height 21 put the plain button at 179, giving a right inset of 23. A
        // wider skin margin stays.
        int right = Width - button.left + (SkinObject() ? 0 : kPlainEdge);
        if (right > insets.right)
            insets.right = right;
    }
    return insets;
}

bool TbsSkinEdit::OverButton(POINT screen) const {
    if (!ButtonMode)
        return false;
    RECT window;
    GetWindowRect(Handle(), &window);
    RECT button = ButtonRect();
    // Taken relative to the whole window, since the button lies outside the client area.
    POINT p{screen.x - window.left, screen.y - window.top};
    return PtInRect(&button, p) != FALSE;
}

void TbsSkinEdit::PaintFrame() {
    HDC dc = GetWindowDC(Handle());
    RECT whole{0, 0, Width, Height};
    RECT insets = TextInsets();
    // The text area is cut out of the drawing so that the frame does not paint over the system
    // control's text.
    ExcludeClipRect(dc, insets.left, insets.top, Width - insets.right, Height - insets.bottom);
    const skin::SkinObject* object = SkinObject();
    HBITMAP picture = nullptr;
    if (object) {
        const bool focused = GetFocus() == Handle();
        picture = SkinData->Picture(*object, focused ? "focused" : "picture");
        if (!picture)
            picture = SkinData->Picture(*object, "picture");
    }
    if (picture) {
        // One set of margins serves the field's pictures, focused or not.
        SIZE size = SkinData->PictureSize(*object, GetFocus() == Handle() ? "focused" : "picture");
        skin::DrawWithMargins(dc, picture, size, whole, object->MarginsOf("picture"));
    } else {
        RECT edge = whole;
        if (ButtonMode)
            edge.right = ButtonRect().left;
        HBRUSH brush = background_.Get() ? background_.Get() : GetSysColorBrush(COLOR_WINDOW);
        FillRect(dc, &whole, brush);
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    if (ButtonMode)
        PaintButton(dc, ButtonRect());
    ReleaseDC(Handle(), dc);
}

void TbsSkinEdit::PaintButton(HDC dc, const RECT& button) const {
    const bool pressed = ButtonDrawnPressed();
    if (const skin::SkinObject* object = SkinObject()) {
        // Pressed outranks hover; a state without a picture falls back to buttonnormal, and when
        // that cannot be drawn the system push button follows.
        const char* key = pressed ? "buttonpressed" : buttonHover_ ? "buttonhover" : "buttonnormal";
        if (!SkinData->Picture(*object, key))
            key = "buttonnormal";
        if (SkinData->DrawPicture(dc, *object, key, button))
            return;
    }
    RECT face = button;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (pressed)
        OffsetRect(&face, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, "...", 3, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

void TbsSkinEdit::RedrawButton(bool held, bool underMouse, bool hover) {
    if (held == buttonHeld_ && underMouse == buttonUnderMouse_ && hover == buttonHover_)
        return;
    buttonHeld_ = held;
    buttonUnderMouse_ = underMouse;
    buttonHover_ = hover;
    PaintFrame();
}

void TbsSkinEdit::ButtonReleased(POINT screen) {
    const bool over = OverButton(screen);
    ReleaseCapture(); // WM_CAPTURECHANGED draws it released
    RedrawButton(false, false, over);
    if (!over)
        return;
    if (GetFocus() != Handle())
        SetFocus();
    // Called last, when capture, flags and focus are settled, so a handler that opens another
    // window leaves no button held.
    if (OnButtonClick)
        OnButtonClick(this);
}

HBRUSH TbsSkinEdit::ControlColors(HDC dc) {
    const skin::SkinObject* object = SkinObject();
    if (!object || !background_.Get())
        return nullptr;
    SetTextColor(dc, ColorToRGB(TbsSkinData::Color(*object, "textcolor", ShownFont().Color)));
    SetBkColor(dc, ColorToRGB(TbsSkinData::Color(*object, "bgcolor", clWindow)));
    return background_.Get();
}

void TbsSkinEdit::SetText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    if (HandleAllocated()) {
        // SetWindowTextA sends EN_CHANGE before it returns; the flag keeps Command from acting on
        // it, so OnChange runs once, below.
        settingText_ = true;
        SetWindowTextA(Handle(), text.c_str());
        settingText_ = false;
    }
    // Outside the window procedures, so that what the handler raises goes
    // back to whoever set the text.
    if (OnChange)
        OnChange(this);
}

bool TbsSkinEdit::Command(WORD code) {
    if (code == EN_CHANGE && !settingText_)
        TextChangedByUser();
    return code == EN_CHANGE;
}

void TbsSkinEdit::TextChangedByUser() {
    std::string now = WindowText(Handle());
    if (now == text_)
        return;
    text_ = now;
    if (OnChange)
        OnChange(this);
}

void TbsSkinEdit::OpenEditMenu(LPARAM at) {
    POINT where = ScreenPoint(at);
    // -1 marks a menu asked for from the keyboard, which has no mouse position; the field's centre
    // serves instead.
    if (at == -1) {
        RECT r;
        GetWindowRect(Handle(), &r);
        where = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TForm* form = ParentForm();
    ShowEditMenu(Handle(), ReadOnly, where, form ? form->Frame().MenuLook() : skin::MenuLook{});
}

LRESULT TbsSkinEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        // The first rectangle of either form of lParam becomes the text area.
        auto* r = reinterpret_cast<RECT*>(lParam);
        RECT insets = TextInsets();
        r->left += insets.left;
        r->top += insets.top;
        r->right -= insets.right;
        r->bottom -= insets.bottom;
        // A field narrower than its insets gets an empty text area instead of an inverted one: 10
        // wide with insets 2 and 23, it would end 15 left of its start.
        if (r->right < r->left)
            r->right = r->left;
        if (r->bottom < r->top)
            r->bottom = r->top;
        return 0;
    }
    case WM_NCPAINT:
        PaintFrame();
        return 0;
    case WM_NCHITTEST: {
        LRESULT hit = DefaultHandler(message, wParam, lParam);
        // Whatever lies outside the text counts as border, so presses there arrive as the WM_NC
        // messages below.
        return hit == HTCLIENT ? hit : HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (OverButton(ScreenPoint(lParam))) {
            // With the capture, moves and the release arrive as WM_MOUSEMOVE and WM_LBUTTONUP even
            // from outside the window. A double-click's second press is handled like the first.
            SetCapture(Handle());
            RedrawButton(true, true, true);
        }
        return 0;
    case WM_NCMOUSEMOVE:
        if (!buttonHeld_ && ButtonMode) {
            // A leave request is used up once the mouse leaves, so each move renews it.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, Handle(), 0};
            TrackMouseEvent(&track);
            RedrawButton(false, false, OverButton(ScreenPoint(lParam)));
        }
        break;
    case WM_NCMOUSELEAVE:
        RedrawButton(buttonHeld_, buttonUnderMouse_, false);
        break;
    case WM_MOUSEMOVE:
        if (buttonHeld_) {
            POINT p = ScreenPoint(lParam);
            ClientToScreen(Handle(), &p);
            RedrawButton(true, OverButton(p), OverButton(p));
            return 0;
        }
        RedrawButton(false, false, false);
        break;
    case WM_LBUTTONUP:
        if (buttonHeld_) {
            POINT p = ScreenPoint(lParam);
            ClientToScreen(Handle(), &p);
            ButtonReleased(p);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Comes from ReleaseCapture and also when another window takes the capture; in that case
        // the button is let go without a click.
        RedrawButton(false, false, buttonHover_);
        break;
    case WM_SIZE:
        // SetBounds stores Width and Height before MoveWindow, so the frame is already drawn at
        // the new size.
        PaintFrame();
        break;
    case WM_KILLFOCUS: {
        LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        PaintFrame();
        return result;
    }
    case WM_CONTEXTMENU:
        OpenEditMenu(lParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            OpenEditMenu(-1);
            return 0;
        }
        break;
    case WM_SYSKEYUP:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            return 0; // the menu opened on the press
        break;
    case WM_KEYUP:
        // The menu opened on the press; passing the release on could open it again.
        if (wParam == VK_APPS)
            return 0;
        break;
    case WM_KEYDOWN:
        if (OnKeyDown) {
            // The handler may change the key: 0 swallows it, another value goes on to the edit in
            // its place.
            auto key = static_cast<std::uint16_t>(wParam);
            OnKeyDown(this, key, CurrentShift());
            if (key == 0)
                return 0;
            wParam = key;
        }
        if (wParam == VK_APPS) {
            OpenEditMenu(-1);
            return 0;
        }
        break;
    case WM_CHAR:
        // A single-line edit would beep on these.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_SETFOCUS: {
        // The base runs first, telling the form and letting the edit process the focus; the
        // selection and the redrawn frame follow.
        LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        if (AutoSelect)
            SendMessageA(Handle(), EM_SETSEL, 0, -1);
        PaintFrame();
        return result;
    }
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

} // namespace forms
