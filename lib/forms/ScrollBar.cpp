/*
 * Runs a scroll bar whose painting and mouse handling both work from Layout, so that what is drawn
 * and what is hit agree. A press finds its part, then either starts a thumb drag or takes one step
 * and starts a repeat timer. Both ways end in MoveTo, which limits the position, repaints and runs
 * OnChange. Mouse capture spans the whole press, and its loss is the one place where the pressed
 * state and the timer are cleared.
 */
#include "lib/forms/ScrollBar.h"

#include <algorithm>
#include <string>

namespace forms {

using skin::ScrollPart;

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 50;
constexpr int kMinThumb = 8;

// Pressed wins over hover, so a held back arrow gives "uppressed". The track has one picture
// whatever its state.
std::string PictureKey(ScrollPart part, bool pressed, bool hover) {
    const char* base = part == ScrollPart::BackArrow      ? "up"
                       : part == ScrollPart::ForwardArrow ? "down"
                       : part == ScrollPart::Thumb        ? "thumb"
                                                          : "track";
    std::string key = base;
    if (part != ScrollPart::PageBack && part != ScrollPart::PageForward)
        key += pressed ? "pressed" : hover ? "hover" : "";
    return key;
}
} // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner)
    : TWinControl(owner), TSkinLook("hscrollbar") {
    TabStop = true;
}

HWND TbsSkinScrollBar::CreateWindowHandle(HWND parentWindow) {
    return CreateWindowExA(0, OwnWindowClass(0, LoadCursor(nullptr, IDC_ARROW)), "", ChildStyle(),
                           Left, Top, Width, Height, parentWindow, nullptr,
                           GetModuleHandleA(nullptr), this);
}

const skin::SkinObject* TbsSkinScrollBar::LookObject() const {
    return SkinObjectNamed(both_ ? BothSkinDataName : SkinDataName);
}

void TbsSkinScrollBar::SetParams(int min, int max, int page, int position) {
    // Unchanged values cause no repaint, so a scrolled control may call this freely. The position
    // is stored as given, without clamping.
    if (min == Min && max == Max && page == PageSize && position == Position)
        return;
    Min = min;
    Max = max;
    PageSize = page;
    Position = position;
    Redraw();
}

void TbsSkinScrollBar::SetBoth(bool both, int cornerLength) {
    if (both == both_ && cornerLength == cornerLength_)
        return;
    both_ = both;
    cornerLength_ = cornerLength;
    Redraw();
}

int TbsSkinScrollBar::Length() const {
    int length = Vertical() ? Height : Width;
    // A bar 200 long with a corner of 17 has 183 for its parts; a corner longer than the bar
    // leaves 0, not a negative length.
    return both_ ? std::max(length - cornerLength_, 0) : length;
}

int TbsSkinScrollBar::ArrowLength() const {
    if (const skin::SkinObject* object = LookObject()) {
        SIZE size = SkinData->PictureSize(*object, "up");
        if (size.cx > 0)
            return Vertical() ? size.cy : size.cx;
    }
    // Without an "up" picture the arrows are square, as long as the bar is thick.
    return Vertical() ? Width : Height;
}

skin::ScrollLayout TbsSkinScrollBar::Layout() const {
    return skin::LayOutScrollBar(Length(), ArrowLength(), kMinThumb, Range());
}

int TbsSkinScrollBar::Along(LPARAM point) const {
    // The cast to short keeps the sign: during capture the mouse may be left of or above the bar,
    // and 0xFFFB must read as -5, not 65531.
    return Vertical() ? static_cast<short>(HIWORD(point)) : static_cast<short>(LOWORD(point));
}

RECT TbsSkinScrollBar::PartRect(int start, int end) const {
    return Vertical() ? RECT{0, start, Width, end} : RECT{start, 0, end, Height};
}

void TbsSkinScrollBar::PaintPart(HDC dc, const RECT& r, ScrollPart part) const {
    // Parts of no length are skipped, such as the track before a thumb that stands at its start.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const bool pressed = part == pressed_;
    // A skin may lack the pressed or hover picture; the part's normal one is tried next, and the
    // plain drawing comes last.
    if (const skin::SkinObject* object = LookObject())
        if (SkinData->DrawPicture(dc, *object, PictureKey(part, pressed, part == hover_), r) ||
            SkinData->DrawPicture(dc, *object, PictureKey(part, false, false), r))
            return;
    RECT box = r;
    switch (part) {
    case ScrollPart::BackArrow:
    case ScrollPart::ForwardArrow: {
        const bool back = part == ScrollPart::BackArrow;
        UINT kind = Vertical() ? (back ? DFCS_SCROLLUP : DFCS_SCROLLDOWN)
                               : (back ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
        DrawFrameControl(dc, &box, DFC_SCROLL, kind | (pressed ? DFCS_PUSHED : 0));
        break;
    }
    case ScrollPart::Thumb:
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
        break;
    default:
        FillRect(dc, &box, GetSysColorBrush(pressed ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
        break;
    }
}

void TbsSkinScrollBar::PaintWindow(HDC target) {
    RECT client;
    GetClientRect(Handle(), &client);
    // Drawn off screen first: the thumb moves with the mouse.
    HDC dc = CreateCompatibleDC(target);
    GdiHolder<HBITMAP> buffer(CreateCompatibleBitmap(target, client.right, client.bottom));
    HGDIOBJ old = SelectObject(dc, buffer.Get());
    const skin::ScrollLayout l = Layout();
    PaintPart(dc, PartRect(0, l.trackStart), ScrollPart::BackArrow);
    PaintPart(dc, PartRect(l.trackStart, l.thumbStart), ScrollPart::PageBack);
    PaintPart(dc, PartRect(l.thumbEnd, l.trackEnd), ScrollPart::PageForward);
    PaintPart(dc, PartRect(l.thumbStart, l.thumbEnd), ScrollPart::Thumb);
    PaintPart(dc, PartRect(l.trackEnd, Length()), ScrollPart::ForwardArrow);
    if (both_) {
        RECT corner = PartRect(Length(), Vertical() ? Height : Width);
        const skin::SkinObject* object = LookObject();
        if (!object || !SkinData->DrawPicture(dc, *object, "corner", corner))
            FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context first, since its holder deletes it on return.
    SelectObject(dc, old);
    DeleteDC(dc);
}

void TbsSkinScrollBar::Redraw() {
    // No background erase is asked for, as PaintWindow covers the client area from its buffer and
    // erasing would flicker.
    if (HandleAllocated())
        InvalidateRect(Handle(), nullptr, FALSE);
}

void TbsSkinScrollBar::MoveTo(int position) {
    // Clamping comes before the comparison, so stepping against either end neither repaints nor
    // runs OnChange. When OnChange does run, Position already holds the new value.
    position = Range().Clamped(position);
    if (position == Position)
        return;
    Position = position;
    Redraw();
    if (OnChange)
        OnChange(this);
}

void TbsSkinScrollBar::Step(ScrollPart part) {
    // A page size of 0 means that none is set, and LargeChange takes its place.
    const int page = PageSize > 0 ? PageSize : LargeChange;
    switch (part) {
    case ScrollPart::BackArrow:
        MoveTo(Position - SmallChange);
        break;
    case ScrollPart::ForwardArrow:
        MoveTo(Position + SmallChange);
        break;
    case ScrollPart::PageBack:
        MoveTo(Position - page);
        break;
    case ScrollPart::PageForward:
        MoveTo(Position + page);
        break;
    default:
        break;
    }
}

LRESULT TbsSkinScrollBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const skin::ScrollLayout l = Layout();
        const int along = Along(lParam);
        if (along >= Length())
            return 0; // the corner
        pressed_ = l.PartAt(along);
        SetCapture(Handle());
        if (pressed_ == ScrollPart::Thumb) {
            // Keeps the grip point under the mouse: a thumb starting at 40 and pressed at 46 gives
            // 6, so moving the mouse to 70 asks for a thumb start of 64.
            dragOffset_ = along - l.thumbStart;
        } else {
            Step(pressed_);
            SetTimer(Handle(), kRepeatTimer, kFirstRepeatMs, nullptr);
        }
        Redraw();
        return 0;
    }
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            POINT p;
            GetCursorPos(&p);
            // Timer messages carry no mouse position, so the current one is fetched. Off the
            // pressed part nothing steps, but the timer runs on and stepping resumes when the
            // mouse returns.
            ScreenToClient(Handle(), &p);
            // The track repeats only while the thumb has not reached the mouse.
            if (Layout().PartAt(Vertical() ? p.y : p.x) == pressed_)
                Step(pressed_);
            // Setting the same timer id replaces the running timer, which turns the first wait of
            // 400 ms into repeats every 50 ms.
            SetTimer(Handle(), kRepeatTimer, kRepeatMs, nullptr);
            return 0;
        }
        break;
    case WM_MOUSEMOVE: {
        const skin::ScrollLayout l = Layout();
        const int along = Along(lParam);
        if (pressed_ == ScrollPart::Thumb) {
            MoveTo(PositionForThumb(l, Range(), along - dragOffset_));
            return 0;
        }
        ScrollPart hover = along < Length() ? l.PartAt(along) : ScrollPart::None;
        if (hover != hover_) {
            hover_ = hover;
            // Leave tracking ends once WM_MOUSELEAVE is sent. That message resets hover_ to None,
            // so the next move onto a part differs from it and asks for tracking again.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
            TrackMouseEvent(&track);
            Redraw();
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        hover_ = ScrollPart::None;
        Redraw();
        return 0;
    case WM_LBUTTONUP:
        // This sends WM_CAPTURECHANGED, which does the clearing, so a normal release and a capture
        // taken by another window end the press alike.
        ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        KillTimer(Handle(), kRepeatTimer);
        pressed_ = ScrollPart::None;
        Redraw();
        return 0;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

} // namespace forms
