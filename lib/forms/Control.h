// TControl and TWinControl: a control's place in its parent, alignment, tab
// order and fonts; TWinControl adds the window, its procedure and painting.
// Controls without a window (labels) are painted by their parent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/forms/Component.h"
#include "lib/forms/Graphics.h"
#include "lib/forms/WinApi.h"

namespace forms {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Bits of TShiftState.
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;
using TKeyEvent = std::function<void(TComponent* sender, std::uint16_t& key, TShiftState shift)>;

class TWinControl;
class TForm;

class TControl : public TComponent {
public:
    using TComponent::TComponent;
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    TForm* ParentForm() const;

    int Left = 0, Top = 0, Width = 0, Height = 0;
    TAlign Align = TAlign::alNone;
    bool Visible = true;
    TFont Font;
    bool ParentFont = true;
    TColor Color = clBtnFace;

    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return RECT{Left, Top, Left + Width, Top + Height}; }
    // Multiplies every position and size by m/d (the window's dpi scaling).
    virtual void ScaleBy(int m, int d);
    // The font this control draws with: its own, or its parent's.
    const TFont& EffectiveFont() const;

    // Controls without a window draw here, into their parent's device context.
    virtual void Paint(HDC) {}

protected:
    void InvalidateInParent();

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;

    HWND Handle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Makes this control's window and those of its children, in creation order.
    void CreateHandle();
    void DestroyHandle();

    int TabOrder = 0;
    bool TabStop = false;

    const std::vector<TControl*>& Controls() const { return controls_; }
    void SetBounds(int left, int top, int width, int height) override;
    void ScaleBy(int m, int d) override;
    // Places the aligned children inside the client area, then their own.
    void AlignControls();
    bool CanFocus() const;
    void SetFocus();
    // This control and each of its parents visible.
    bool Showing() const;

    // The control whose window this is, or null.
    static TWinControl* FromHandle(HWND window);

protected:
    // Makes the window; the object must be passed as lpCreateParams for a
    // registered class, or subclassed with Subclass() for a system one.
    virtual HWND CreateWindowHandle(HWND parentWindow) = 0;
    virtual void HandleCreated() {}
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND and WM_NOTIFY reach the child's object, not the parent's.
    virtual bool Command(WORD) { return false; }
    virtual bool Notify(NMHDR*, LRESULT&) { return false; }
    // WM_CTLCOLOREDIT reaches the child's object too: its text and background
    // colours set into `dc` and the background brush, or null for the system's.
    virtual HBRUSH ControlColors(HDC) { return nullptr; }
    // The font the window shows its text in.
    virtual TFont ShownFont() const { return EffectiveFont(); }
    // Background and frame of a window that paints itself; children without
    // a window follow.
    virtual void PaintWindow(HDC) {}
    // The client area filled with Color.
    void FillClient(HDC dc) const;
    virtual RECT ClientRectForAlign() const;

    // Registers a window class of our own (once) named after the control class.
    const char* OwnWindowClass(UINT style, HCURSOR cursor) const;
    void Subclass(HWND window);
    void ApplyFont();
    DWORD ChildStyle() const;

    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend class TControl; // keeps controls_ as parents change

private:
    void Attach(HWND window);
    void PaintControls(HDC dc);

    HWND handle_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    GdiHolder<HFONT> font_;
    std::vector<TControl*> controls_;
};

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window's text, bytes in the ANSI code page.
std::string WindowText(HWND window);

} // namespace forms
