/*
 * Links controls into a parent tree and gives the windowed ones a Win32 window. CreateHandle makes
 * a parent's window, aligns its children, then makes theirs; from then on ControlWindowProc finds
 * the object for a message and hands it to the virtual WndProc, which offers notifications to the
 * child that sent them. A set previousProc_ marks a subclassed system control, which does its own
 * painting, while other windows also draw their windowless children. Positions live in the fields
 * and are usable before a window exists.
 */
#include "lib/forms/Control.h"

#include <algorithm>
#include <set>

#include "lib/forms/Exceptions.h"
#include "lib/forms/Form.h"
#include "lib/forms/WindowObject.h"

namespace forms {

namespace {
constexpr const char* kObjectKey = "forms.control";
}

// ---- TControl ----

TControl::~TControl() {
    SetParent(nullptr);
}

// The control joins the end of the new parent's list, which sets its turn in alignment, painting
// and window creation; null just detaches it.
void TControl::SetParent(TWinControl* parent) {
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

const TFont& TControl::EffectiveFont() const {
    if (ParentFont && parent_)
        return parent_->EffectiveFont();
    return Font;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Both the old and the new rectangle are invalidated, so the parent also repaints what the
    // control leaves behind.
    InvalidateInParent();
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    InvalidateInParent();
}

// MulDiv rounds to the nearest integer: a Left of 10 scaled by 120/96 is 12.5 and becomes 13. Just
// the fields change; no window is moved.
void TControl::ScaleBy(int m, int d) {
    Left = MulDiv(Left, m, d);
    Top = MulDiv(Top, m, d);
    Width = MulDiv(Width, m, d);
    Height = MulDiv(Height, m, d);
}

void TControl::InvalidateInParent() {
    if (parent_ && parent_->HandleAllocated()) {
        RECT r = BoundsRect();
        InvalidateRect(parent_->Handle(), &r, TRUE);
    }
}

// ---- TWinControl ----

TWinControl::~TWinControl() {
    DestroyHandle();
    // Owned children are deleted later, by ~TComponent, when controls_ is already gone; with
    // parent_ cleared, their SetParent(nullptr) does not touch it.
    for (TControl* c : controls_)
        c->parent_ = nullptr;
}

TWinControl* TWinControl::FromHandle(HWND window) {
    return static_cast<TWinControl*>(FindWindowObject(window, kObjectKey));
}

void TWinControl::Attach(HWND window) {
    handle_ = window;
    AttachWindowObject(window, kObjectKey, this);
}

void TWinControl::Subclass(HWND window) {
    // Attached before the procedure is swapped, because ControlWindowProc looks the object up by
    // its window.
    Attach(window);
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWindowProc)));
}

const char* TWinControl::OwnWindowClass(UINT style, HCURSOR cursor) const {
    static std::set<std::string> registered;
    const char* name = ClassName();
    // A class name is registered once, so the style and cursor of the first call hold for later
    // windows of that class.
    if (registered.insert(name).second) {
        WNDCLASSA wc{};
        wc.style = style;
        wc.lpfnWndProc = &ControlWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = cursor;
        wc.lpszClassName = name;
        if (!RegisterClassA(&wc))
            throw Exception(std::string("Cannot register window class ") + name);
    }
    return name;
}

DWORD TWinControl::ChildStyle() const {
    return WS_CHILD | WS_CLIPSIBLINGS | (Visible ? WS_VISIBLE : 0) | (TabStop ? WS_TABSTOP : 0);
}

void TWinControl::ApplyFont() {
    font_.Reset(ShownFont().Create());
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

void TWinControl::CreateHandle() {
    if (handle_)
        return;
    HWND parentWindow = Parent() ? Parent()->Handle() : nullptr;
    HWND window = CreateWindowHandle(parentWindow);
    if (!window)
        throw Exception(std::string("Cannot create the window of ") + Name);
    // Creation through ControlWindowProc sets handle_ during WM_NCCREATE, and Subclass sets it
    // too; this covers a window that did neither.
    if (!handle_)
        Attach(window);
    ApplyFont();
    HandleCreated();
    // Aligned before the children get windows, so that those are created at their aligned place.
    AlignControls();
    // A copy, because code run while a child is created may change controls_.
    std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->CreateHandle();
}

void TWinControl::DestroyHandle() {
    if (!handle_)
        return;
    HWND window = handle_;
    DestroyWindow(window); // WM_NCDESTROY detaches this and every child
    handle_ = nullptr;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (handle_)
        MoveWindow(handle_, left, top, width, height, TRUE);
    AlignControls();
}

void TWinControl::ScaleBy(int m, int d) {
    TControl::ScaleBy(m, d);
    for (TControl* c : controls_)
        c->ScaleBy(m, d);
}

RECT TWinControl::ClientRectForAlign() const {
    RECT r{0, 0, Width, Height};
    if (handle_)
        GetClientRect(handle_, &r);
    return r;
}

// Each aligned child cuts its strip off the remaining rectangle, edges first and alClient last;
// within one alignment the earlier child lies further out. In a 100 by 80 client area, a top child
// 20 high and a bottom one 10 high leave rows 20 to 70; a left child 30 wide then gets 30 by 50,
// and the alClient child 70 by 50 at (30, 20).
void TWinControl::AlignControls() {
    RECT r = ClientRectForAlign();
    for (TAlign align :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TControl* c : controls_) {
            if (c->Align != align || !c->Visible)
                continue;
            int w = r.right - r.left, h = r.bottom - r.top;
            switch (align) {
            case TAlign::alTop:
                c->SetBounds(r.left, r.top, w, c->Height);
                r.top += c->Height;
                break;
            case TAlign::alBottom:
                r.bottom -= c->Height;
                c->SetBounds(r.left, r.bottom, w, c->Height);
                break;
            case TAlign::alLeft:
                c->SetBounds(r.left, r.top, c->Width, h);
                r.left += c->Width;
                break;
            case TAlign::alRight:
                r.right -= c->Width;
                c->SetBounds(r.right, r.top, c->Width, h);
                break;
            case TAlign::alClient:
                c->SetBounds(r.left, r.top, w, h);
                break;
            case TAlign::alNone:
                break;
            }
        }
    }
}

bool TWinControl::Showing() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible)
            return false;
    return true;
}

bool TWinControl::CanFocus() const {
    return Showing() && handle_ && IsWindowEnabled(handle_);
}

void TWinControl::SetFocus() {
    if (handle_)
        ::SetFocus(handle_);
}

void TWinControl::FillClient(HDC dc) const {
    RECT r;
    GetClientRect(handle_, &r);
    GdiHolder<HBRUSH> brush(CreateSolidBrush(ColorToRGB(Color)));
    FillRect(dc, &r, brush.Get());
}

// Windowed children are skipped because they paint themselves. Saving the device context around
// each Paint keeps one control's font, colours or clipping from reaching the next.
void TWinControl::PaintControls(HDC dc) {
    for (TControl* c : controls_) {
        if (!c->Visible || dynamic_cast<TWinControl*>(c))
            continue;
        int saved = SaveDC(dc);
        c->Paint(dc);
        RestoreDC(dc, saved);
    }
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previousProc_)
        return CallWindowProcA(previousProc_, handle_, message, wParam, lParam);
    return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Windows sends these notifications to the parent; the child's object gets the first say, and
    // what it declines goes to DefaultHandler.
    case WM_COMMAND:
        if (auto* child = FromHandle(reinterpret_cast<HWND>(lParam)))
            if (child != this && child->Command(HIWORD(wParam)))
                return 0;
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        if (auto* child = FromHandle(header->hwndFrom))
            if (child != this && child->Notify(header, result))
                return result;
        break;
    }
    case WM_CTLCOLOREDIT:
        if (auto* child = FromHandle(reinterpret_cast<HWND>(lParam)))
            if (child != this)
                if (HBRUSH brush = child->ControlColors(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_PAINT:
        if (!previousProc_) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            PaintWindow(dc);
            PaintControls(dc);
            EndPaint(handle_, &ps);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (!previousProc_)
            return 1; // PaintWindow fills the background
        break;
    case WM_SIZE:
        if (!previousProc_)
            AlignControls();
        break;
    case WM_SETFOCUS:
        if (TForm* form = ParentForm())
            form->ControlFocused(this);
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<TWinControl*>(WindowObject(window, message, lParam, kObjectKey));
    if (!control)
        return DefWindowProcA(window, message, wParam, lParam);
    // CreateWindowEx has not returned yet, but handlers of the creation messages already need
    // handle_.
    if (message == WM_NCCREATE)
        control->handle_ = window;
    // The window's last message skips WndProc; handle_ is cleared after DefaultHandler, which
    // still uses it.
    if (message == WM_NCDESTROY) {
        LRESULT result = control->DefaultHandler(message, wParam, lParam);
        control->handle_ = nullptr;
        return result;
    }
    // An exception must not unwind through the system code that called this procedure, so it is
    // handled here and the message answered with 0.
    try {
        return control->WndProc(message, wParam, lParam);
    } catch (...) {
        HandleCurrentException();
        return 0;
    }
}

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    // One byte more for the terminating zero, which the resize below drops again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The length may overstate the text in a double-byte code page.
    length = GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace forms
