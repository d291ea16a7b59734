/*
 * Draws and runs a form's non-client area. Message receives the form's messages first; mouse
 * positions become window coordinates, model_ says which zone lies there and what bounds a command
 * leads to, Apply puts those bounds on the window, and look_ draws the picture. A left press
 * starts a drag that holds the mouse capture until DragEnd or until the capture is lost, with
 * drag_ telling the handlers which kind is running. Hover levels from 0 to 255 per button are
 * moved on by a timer and read by Paint.
 */
#include "lib/forms/FormFrame.h"

#include <algorithm>

#include "lib/forms/Application.h"
#include "lib/forms/Form.h"

namespace forms {

namespace {

using skin::CaptionButton;
using skin::Zone;

constexpr UINT_PTR kMorphTimer = 0x5F01;
// A whole fade takes about 125 ms: 0, 52, 104, 156, 208, 255.
constexpr int kMorphStepMs = 25;
constexpr int kMorphStep = 52; // five steps from normal to hover

// Gives the model's zones the codes Windows knows, so that mouse messages outside the client area
// arrive as non-client ones. Buttons without a code of their own, such as RollUp, become HTOBJECT;
// handlers that need the exact button ask the model again.
LRESULT HitCode(const skin::Hit& hit) {
    switch (hit.zone) {
    case Zone::Nowhere:
        return HTNOWHERE;
    case Zone::Client:
        return HTCLIENT;
    case Zone::Caption:
        return HTCAPTION;
    case Zone::Border:
        return HTBORDER;
    case Zone::Left:
        return HTLEFT;
    case Zone::Right:
        return HTRIGHT;
    case Zone::Top:
        return HTTOP;
    case Zone::Bottom:
        return HTBOTTOM;
    case Zone::TopLeft:
        return HTTOPLEFT;
    case Zone::TopRight:
        return HTTOPRIGHT;
    case Zone::BottomLeft:
        return HTBOTTOMLEFT;
    case Zone::BottomRight:
        return HTBOTTOMRIGHT;
    case Zone::Button:
        break;
    }
    switch (hit.button) {
    case CaptionButton::Close:
        return HTCLOSE;
    case CaptionButton::Minimize:
        return HTMINBUTTON;
    case CaptionButton::Maximize:
    case CaptionButton::Restore:
        return HTMAXBUTTON;
    case CaptionButton::SystemMenu:
        return HTSYSMENU;
    default:
        return HTOBJECT;
    }
}

// The halves are signed: on a monitor left of the primary one, 0xFFF6 means -10, not 65526.
POINT ScreenPoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

bool IsEdge(Zone z) {
    return z != Zone::Nowhere && z != Zone::Client && z != Zone::Caption && z != Zone::Border &&
           z != Zone::Button;
}

} // namespace

// Names are compared exactly, case included, and an unknown one is ignored.
skin::BorderIcons BorderIconsFromSet(const std::vector<std::string>& names) {
    auto has = [&names](const char* icon) {
        return std::find(names.begin(), names.end(), icon) != names.end();
    };
    skin::BorderIcons icons;
    icons.systemMenu = has("biSystemMenu");
    icons.minimize = has("biMinimize");
    icons.maximize = has("biMaximize");
    icons.rollUp = has("biRollUp");
    icons.minimizeToTray = has("biMinimizeToTray");
    return icons;
}

// look_ has to be initialised before model_, which is built from its metrics.
TFormFrame::TFormFrame(TForm& form, std::unique_ptr<FrameLook> look, const Options& options)
    : form_(form), look_(std::move(look)), options_(options),
      model_(look_->Metrics(), options.icons, options.hideCaptionButtons) {}

TFormFrame::~TFormFrame() = default;

// Swaps look, options and model together, since the model is computed from the other two, and
// drops hover state that belonged to the old buttons. It can be called before or after the window
// exists; an existing one is resized round its present client area.
void TFormFrame::Configure(std::unique_ptr<FrameLook> look, const Options& options) {
    look_ = std::move(look);
    options_ = options;
    model_ = skin::Frame(look_->Metrics(), options.icons, options.hideCaptionButtons);
    hover_.clear();
    hot_.reset();
    HWND window = Window();
    if (!window)
        return;
    // A window framed anew keeps its client size and its place.
    RECT client;
    GetClientRect(window, &client);
    const skin::Rect b = Bounds();
    const SIZE outer = OuterSize(client.right, client.bottom);
    // An impossible size makes UpdateOutline ask the new look for its outline even when the
    // window's size stays the same. The old region is removed first, because the new look may give
    // none.
    outlineSize_ = SIZE{-1, -1};
    SetWindowRgn(window, nullptr, TRUE);
    Apply(skin::Rect{b.left, b.top, b.left + outer.cx, b.top + outer.cy});
}

SIZE TFormFrame::OuterSize(int clientWidth, int clientHeight) const {
    skin::Point p = model_.OuterSize(clientWidth, clientHeight);
    return SIZE{p.x, p.y};
}

HWND TFormFrame::Window() const {
    return form_.Handle();
}

skin::Rect TFormFrame::Bounds() const {
    RECT r;
    GetWindowRect(Window(), &r);
    return skin::Rect{r.left, r.top, r.right, r.bottom};
}

// The work area of the monitor nearest the window, in screen coordinates and without the taskbar.
// GetMonitorInfoA fails unless cbSize is filled in.
skin::Rect TFormFrame::WorkArea() const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(Window(), MONITOR_DEFAULTTONEAREST), &info);
    return skin::Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// Mouse messages while a drag holds the capture come in client coordinates.
POINT TFormFrame::ClientToScreenPoint(LPARAM lParam) const {
    POINT p = ScreenPoint(lParam);
    ClientToScreen(Window(), &p);
    return p;
}

// Measured from the window's outer corner, not the client area's, as the model's hit test expects.
skin::Point TFormFrame::CursorInWindow(POINT screen) const {
    skin::Rect b = Bounds();
    return skin::Point{screen.x - b.left, screen.y - b.top};
}

// SWP_FRAMECHANGED makes the system ask for the client area again even when the size is unchanged,
// which a new look with other borders needs.
void TFormFrame::Apply(const skin::Rect& b) {
    SetWindowPos(Window(), nullptr, b.left, b.top, b.Width(), b.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The controls that the new client size moved paint afresh, all of them.
    RedrawWindow(Window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TFormFrame::Maximize() {
    Apply(model_.Maximize(Bounds(), WorkArea()));
}

// Returns true when the message is finished and result is its answer; false lets the form and the
// default procedure go on with it. Open popup menus come first, because this window owns them and
// gets their messages.
bool TFormFrame::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (skin::PopupMenu::OwnerMessage(message, wParam, lParam, result))
        return true;
    result = 0;
    switch (message) {
    case WM_NCCALCSIZE: {
        // Both forms of the message, or Wine keeps a caption of its own.
        RECT& r = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                         : *reinterpret_cast<RECT*>(lParam);
        // The rectangle comes in as the outer window and goes out as the client area. For a window
        // at (50, 60) and a model client area of (4, 24)-(196, 96), it becomes (54, 84)-(246,
        // 156).
        skin::Rect c = model_.ClientRect(r.right - r.left, r.bottom - r.top);
        r = RECT{r.left + c.left, r.top + c.top, r.left + c.right, r.top + c.bottom};
        return true;
    }
    case WM_NCHITTEST: {
        skin::Rect b = Bounds();
        result =
            HitCode(model_.HitTest(CursorInWindow(ScreenPoint(lParam)), b.Width(), b.Height()));
        return true;
    }
    case WM_CREATE:
        active_ = GetActiveWindow() == Window();
        UpdateOutline();
        return false;
    // Passed on, because the default procedure derives WM_SIZE and WM_MOVE from this message.
    case WM_WINDOWPOSCHANGED:
        UpdateOutline();
        return false;
    case WM_NCPAINT:
        Paint();
        return true;
    // Kept from the default procedure, which would draw its own caption. TRUE lets the change of
    // activation proceed.
    case WM_NCACTIVATE:
        active_ = wParam != FALSE;
        Paint();
        result = TRUE;
        return true;
    case WM_SETTEXT:
        // The default procedure stores the text first; Paint then reads it back from the window.
        result = DefWindowProcA(Window(), message, wParam, lParam);
        Paint();
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        LeftDown(ScreenPoint(lParam), message == WM_NCLBUTTONDBLCLK);
        return true;
    case WM_MOUSEMOVE:
        // Outside a drag, client mouse messages belong to the form.
        if (drag_ == Drag::None)
            return false;
        DragTo(ClientToScreenPoint(lParam));
        return true;
    case WM_LBUTTONUP:
        if (drag_ == Drag::None)
            return false;
        DragEnd(ClientToScreenPoint(lParam));
        return true;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the drag ends without running the pressed button.
        if (drag_ != Drag::None) {
            drag_ = Drag::None;
            Paint();
        }
        return false;
    case WM_NCMOUSEMOVE:
        Hover(ScreenPoint(lParam));
        return true;
    case WM_NCMOUSELEAVE:
        // A point far outside the window hits no button, so the hot one is let go.
        Hover(POINT{-32768, -32768});
        return true;
    case WM_NCRBUTTONDOWN:
        return true;
    case WM_NCRBUTTONUP: {
        skin::Rect b = Bounds();
        POINT at = ScreenPoint(lParam);
        if (model_.HitTest(CursorInWindow(at), b.Width(), b.Height()).zone == Zone::Caption)
            ShowSystemMenu(at);
        return true;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself: a double click on the caption may send 0xF032,
        // which the mask turns into SC_MAXIMIZE, 0xF030.
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU: // Alt+Space and F10 open no menu
            return true;
        case SC_MINIMIZE:
            Run(skin::MenuCommand::Minimize);
            return true;
        case SC_MAXIMIZE:
            Run(skin::MenuCommand::Maximize);
            return true;
        case SC_RESTORE:
            Run(skin::MenuCommand::Restore);
            return true;
        }
        return false;
    case WM_TIMER:
        // Timers with another id go on to the form.
        if (wParam != kMorphTimer)
            return false;
        StepMorph();
        return true;
    }
    return false;
}

// Gathers the state, lets the look draw the whole window into a bitmap and copies that in one go,
// so that no half-drawn frame is seen. It can be called at any moment: without a window or with an
// empty one it does nothing.
void TFormFrame::Paint() {
    HWND window = Window();
    if (!window)
        return;
    skin::Rect b = Bounds();
    const int w = b.Width(), h = b.Height();
    if (w <= 0 || h <= 0)
        return;
    FramePaint paint;
    paint.active = active_;
    paint.caption = WindowText(window);
    for (const auto& [button, rect] : model_.Buttons(w)) {
        auto level = hover_.find(button);
        paint.buttons.push_back(
            FrameButtonPaint{button, rect, level == hover_.end() ? 0 : level->second,
                             drag_ == Drag::Button && pressed_ == button && pressedInside_});
    }
    HDC dc = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    look_->Paint(memory, w, h, paint);
    skin::Rect c = model_.ClientRect(w, h);
    // The look paints over the full size, so the client area is cut out of the copy to leave the
    // controls as they are.
    ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
    BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while it is selected in a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
}

// Setting a region itself brings another WM_WINDOWPOSCHANGED and so a nested call. The size is
// stored before the region is set, which makes that call return at once.
void TFormFrame::UpdateOutline() {
    skin::Rect b = Bounds();
    if (b.Width() == outlineSize_.cx && b.Height() == outlineSize_.cy)
        return;
    outlineSize_ = SIZE{b.Width(), b.Height()};
    HRGN outline = look_->Outline(b.Width(), b.Height());
    if (outline)
        SetWindowRgn(Window(), outline, TRUE); // the system owns the region now
}

// The system menu button acts on the press, and a double click on the caption acts at once;
// neither starts a drag. Other buttons, the caption and, if the model allows sizing, the edges do.
void TFormFrame::LeftDown(POINT screen, bool doubleClick) {
    skin::Rect b = Bounds();
    skin::Hit hit = model_.HitTest(CursorInWindow(screen), b.Width(), b.Height());
    if (hit.zone == Zone::Button && hit.button == CaptionButton::SystemMenu) {
        if (doubleClick) {
            Close();
        } else {
            skin::Rect r;
            for (const auto& [button, rect] : model_.Buttons(b.Width()))
                if (button == CaptionButton::SystemMenu)
                    r = rect;
            ShowSystemMenu(POINT{b.left + r.left, b.top + r.bottom});
        }
        return;
    }
    if (hit.zone == Zone::Caption && doubleClick) {
        Apply(model_.CaptionDoubleClick(b, WorkArea()));
        return;
    }
    if (hit.zone == Zone::Button) {
        drag_ = Drag::Button;
        pressed_ = hit.button;
        pressedInside_ = true;
    } else if (hit.zone == Zone::Caption) {
        drag_ = Drag::Move;
    } else if (IsEdge(hit.zone) && model_.CanSize()) {
        drag_ = Drag::Size;
        dragZone_ = hit.zone;
    } else {
        return;
    }
    // Start point and bounds stay fixed for the whole drag. Later positions are worked out from
    // them and not from the last step, so snapping and limits don't add up.
    dragStart_ = screen;
    dragBounds_ = b;
    moved_ = false;
    // With the capture, moves and the release arrive as client messages even outside the window,
    // where Message expects them.
    SetCapture(Window());
    Paint();
}

void TFormFrame::DragTo(POINT screen) {
    const skin::Point travel{screen.x - dragStart_.x, screen.y - dragStart_.y};
    switch (drag_) {
    case Drag::Move: {
        // A click without travel proposes no position, so it snaps nothing.
        moved_ = moved_ || travel.x != 0 || travel.y != 0;
        // Once the window has moved, coming back to zero travel still counts, so it can return to
        // where it started.
        if (!moved_)
            break;
        skin::Rect to =
            model_.Moved(dragBounds_, travel, WorkArea(), options_.magnetic, options_.magneticSize);
        // Moving keeps the size, so it goes without Apply and its full repaint; an unchanged
        // position is skipped.
        if (!(to == Bounds()))
            SetWindowPos(Window(), nullptr, to.left, to.top, 0, 0,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        break;
    }
    case Drag::Size: {
        skin::Rect to = model_.Sized(dragBounds_, dragZone_, travel, WorkArea());
        if (!(to == Bounds()))
            Apply(to);
        break;
    }
    case Drag::Button: {
        skin::Rect b = Bounds();
        skin::Hit hit = model_.HitTest(CursorInWindow(screen), b.Width(), b.Height());
        bool inside = hit.zone == Zone::Button && hit.button == pressed_;
        // Repaints just when the mouse crosses the button's edge, not for every move.
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            Paint();
        }
        break;
    }
    case Drag::None:
        break;
    }
}

void TFormFrame::DragEnd(POINT screen) {
    // The release point is handled as a last move, so a button released outside doesn't act even
    // if no move was reported there.
    DragTo(screen);
    const bool act = drag_ == Drag::Button && pressedInside_;
    drag_ = Drag::None; // before the release, which sends WM_CAPTURECHANGED
    ReleaseCapture();
    Paint();
    if (act)
        Act(pressed_);
}

// Changes something only when the hot button changes. Buttons that fade are left at their level
// for the timer to move; the others jump to 0 or 255 here.
void TFormFrame::Hover(POINT screen) {
    skin::Rect b = Bounds();
    skin::Hit hit = model_.HitTest(CursorInWindow(screen), b.Width(), b.Height());
    std::optional<CaptionButton> now;
    if (hit.zone == Zone::Button)
        now = hit.button;
    if (now == hot_)
        return;
    hot_ = now;
    if (hot_) {
        // A leave request is used up by the message it brings, so it is made again for every newly
        // hot button.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, Window(), 0};
        TrackMouseEvent(&track);
    }
    bool morphing = false;
    for (const auto& [button, rect] : model_.Buttons(b.Width())) {
        // A button seen for the first time is added at level 0.
        int& level = hover_[button];
        const int target = hot_ == button ? 255 : 0;
        if (options_.skinEffects && look_->Morphs(button))
            morphing = morphing || level != target;
        else
            level = target;
    }
    if (morphing)
        SetTimer(Window(), kMorphTimer, kMorphStepMs, nullptr);
    Paint();
}

// One step of every morphing button towards its picture: hover under the
// mouse, normal elsewhere. The timer is the frame's own, through the loop.
void TFormFrame::StepMorph() {
    bool moving = false;
    for (auto& [button, level] : hover_) {
        const int target = hot_ == button ? 255 : 0;
        // The last step is cut to fit: 208 + 52 would be 260 and stops at 255. Downwards it goes
        // 203, 151, 99, 47, 0.
        level = target > level ? std::min(target, level + kMorphStep)
                               : std::max(target, level - kMorphStep);
        moving = moving || level != target;
    }
    // The timer stops once every level has reached its target; the next change of the hot button
    // starts it again if needed.
    if (!moving)
        KillTimer(Window(), kMorphTimer);
    Paint();
}

// Runs after the capture is released and drag_ cleared, so that new bounds or a close don't meet a
// drag still in progress.
void TFormFrame::Act(CaptionButton button) {
    const skin::Rect b = Bounds();
    switch (button) {
    case CaptionButton::Close:
        Close();
        break;
    case CaptionButton::Minimize:
        Run(skin::MenuCommand::Minimize);
        break;
    case CaptionButton::Maximize:
        Apply(model_.Maximize(b, WorkArea()));
        break;
    case CaptionButton::Restore:
        Apply(model_.Restore(b));
        break;
    case CaptionButton::RollUp:
        Apply(model_.RollUp(b));
        break;
    case CaptionButton::RollDown:
        Apply(model_.RollDown(b));
        break;
    case CaptionButton::SystemMenu:
    case CaptionButton::Tray:
        break;
    }
}

// Built afresh from the state each time it opens.
void TFormFrame::ShowSystemMenu(POINT screen) {
    skin::PopupMenu menu(look_->Menu());
    // An item without a command is a separator. Track runs its course before anything is done, and
    // a zero from it runs nothing.
    for (const skin::MenuItem& item : model_.SystemMenu()) {
        if (item.command)
            menu.AddItem(static_cast<unsigned>(*item.command), item.text, item.shortcut);
        else
            menu.AddSeparator();
    }
    if (unsigned chosen = menu.Track(Window(), screen))
        Run(static_cast<skin::MenuCommand>(chosen));
}

// Carries out commands from both the frame's menu and WM_SYSCOMMAND. Minimising goes through the
// application instead of the model, and does nothing without one.
void TFormFrame::Run(skin::MenuCommand command) {
    const skin::Rect b = Bounds();
    switch (command) {
    case skin::MenuCommand::Minimize:
        if (Application)
            Application->Minimize(form_);
        break;
    case skin::MenuCommand::Maximize:
        Apply(model_.Maximize(b, WorkArea()));
        break;
    case skin::MenuCommand::Restore:
        Apply(model_.MenuRestore(b));
        break;
    case skin::MenuCommand::RollUp:
        Apply(model_.RollUp(b));
        break;
    case skin::MenuCommand::Close:
        Close();
        break;
    }
}

// Posted, not sent, so the present mouse or menu handler has returned before the form deals with
// the close.
void TFormFrame::Close() {
    PostMessageA(Window(), WM_CLOSE, 0, 0);
}

} // namespace forms
