/*
 * Carries a form from its description to a window on screen and back. ReadDescription fills the
 * fields first and then creates the window, because the window's size, caption and styles are
 * taken from them; Show makes it visible later. Messages go to the frame first, which handles the
 * non-client area, and what it leaves comes to the form and then to the base class. The focused
 * control is remembered, so that activating the window again gives the focus back to it.
 */
#include "lib/forms/Form.h"

#include <algorithm>

#include "lib/forms/Application.h"
#include "lib/forms/FormLoader.h"
#include "lib/forms/PlainFrame.h"

namespace forms {

TForm::~TForm() {
    // The window goes first, then the controls, then the other components
    // (TComponent's destructor), each time the last created first.
    if (HandleAllocated())
        ShowWindow(Handle(), SW_HIDE);
    DestroyHandle();
    for (;;) {
        // The list is searched anew each round, as a deletion changes it. The loop relies on a
        // deleted control leaving Components().
        auto& owned = Components();
        auto last = std::find_if(owned.rbegin(), owned.rend(), [](TComponent* c) {
            return dynamic_cast<TControl*>(c) != nullptr;
        });
        if (last == owned.rend())
            break;
        delete *last;
    }
}

void TForm::ReadDescription() {
    std::string name = ClassName();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    ReadComponent(*this, DescriptionResource(name.c_str()));
    CreateHandle();
}

void TForm::Loaded() {
    HDC screen = GetDC(nullptr);
    int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ApplyPixelsPerInch(ppi);
}

// Scales the font by the resolution, but the layout by the measured height of the text. From 96 to
// 120 a font height of -11 becomes -14 (13.75 rounded); if "0" then measures 16 against a
// TextHeight of 13, the layout grows by 16/13. Both new values are stored at the end, so a second
// call for the same screen changes nothing.
void TForm::ApplyPixelsPerInch(int screenPixelsPerInch) {
    if (screenPixelsPerInch == PixelsPerInch)
        return;
    Font.Height = MulDiv(Font.Height, screenPixelsPerInch, PixelsPerInch);
    HDC screen = GetDC(nullptr);
    GdiHolder<HFONT> font(Font.Create());
    HGDIOBJ old = SelectObject(screen, font.Get());
    SIZE extent{};
    GetTextExtentPoint32A(screen, "0", 1, &extent);
    // The font has to leave the device context before its holder can delete it.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    if (extent.cy != TextHeight)
        ScaleBy(extent.cy, TextHeight);
    PixelsPerInch = screenPixelsPerInch;
    TextHeight = extent.cy;
}

void TForm::ScaleBy(int m, int d) {
    ClientWidth = MulDiv(ClientWidth, m, d);
    ClientHeight = MulDiv(ClientHeight, m, d);
    for (TControl* c : Controls())
        c->ScaleBy(m, d);
}

// Before the window exists, controls are aligned within the described client size.
RECT TForm::ClientRectForAlign() const {
    if (HandleAllocated())
        return TWinControl::ClientRectForAlign();
    return RECT{0, 0, ClientWidth, ClientHeight};
}

// Made on first use, since creating the window already needs the frame to work out the outer size.
TFormFrame& TForm::Frame() {
    if (!frame_) {
        TFormFrame::Options options;
        options.icons = BorderIconsFromSet(BorderIcons);
        frame_ = std::make_unique<TFormFrame>(*this, std::make_unique<PlainFrameLook>(), options);
    }
    return *frame_;
}

HWND TForm::CreateWindowHandle(HWND) {
    DWORD exStyle = (FormStyle == TFormStyle::fsStayOnTop ? WS_EX_TOPMOST : 0) |
                    (AlphaBlend ? WS_EX_LAYERED : 0);
    SIZE outer = Frame().OuterSize(ClientWidth, ClientHeight);
    HWND owner = Application ? Application->Handle() : nullptr;
    HWND window =
        CreateWindowExA(exStyle, OwnWindowClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)),
                        Caption.c_str(), WS_POPUP | WS_CLIPCHILDREN, Left, Top, outer.cx, outer.cy,
                        owner, nullptr, GetModuleHandleA(nullptr), this);
    // A layered window stays invisible until its attributes are set.
    if (window && AlphaBlend)
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(AlphaBlendValue), LWA_ALPHA);
    return window;
}

void TForm::Show() {
    CreateHandle();
    if (!shown_) {
        // Set before the event runs, so a Show called from inside the handler doesn't run it
        // again.
        shown_ = true;
        if (OnShow) {
            try {
                OnShow(this);
            } catch (...) {
                Application->HandleException(std::current_exception());
            }
        }
    }
    // Maximised by the frame, to the work area: the pop-up window's own
    // maximised state would cover the whole monitor.
    if (WindowState == TWindowState::wsMaximized)
        Frame().Maximize();
    ShowWindow(Handle(), SW_SHOWNORMAL);
}

void TForm::Hide() {
    if (HandleAllocated())
        ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> stops;
    // Walks the tree depth first: a control comes before its children, and siblings go by
    // TabOrder, equal ones in their existing order. A container that is no stop itself is still
    // searched.
    std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
        std::vector<TWinControl*> children;
        for (TControl* c : parent->Controls())
            if (auto* w = dynamic_cast<TWinControl*>(c))
                children.push_back(w);
        std::stable_sort(children.begin(), children.end(),
                         [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
        for (TWinControl* w : children) {
            if (w->TabStop && w->CanFocus())
                stops.push_back(w);
            collect(w);
        }
    };
    collect(this);
    if (stops.empty())
        return;
    auto at = std::find(stops.begin(), stops.end(), current);
    // With three stops, forward from the last gives (2 + 1) % 3 = 0 and back from the first (0 + 3
    // - 1) % 3 = 2; adding the size first keeps the unsigned value from wrapping. A current
    // control that isn't a stop starts at the near end.
    size_t index;
    if (at == stops.end())
        index = forward ? 0 : stops.size() - 1;
    else if (forward)
        index = (static_cast<size_t>(at - stops.begin()) + 1) % stops.size();
    else
        index = (static_cast<size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    stops[index]->SetFocus();
}

void TForm::PaintWindow(HDC dc) {
    FillClient(dc);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (Frame().Message(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_ACTIVATE:
        // Answered here because the default procedure would put the focus on the form's window
        // itself.
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (activeControl_ && activeControl_->CanFocus())
                activeControl_->SetFocus();
            else
                SelectNext(nullptr, true);
            return 0;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

} // namespace forms
