// A form's frame: the one seam through which the form hands its non-client
// messages (and the mouse while a frame drag holds the capture). It maps
// WM_NCCALCSIZE, WM_NCHITTEST and painting onto the portable frame model
// (lib/skin/FrameGeometry.h), moves with snapping, sizes, maximises, rolls
// up, minimises the application, runs the caption buttons and the skinned
// system menu, and follows the mouse over the buttons on its own timer.
// Its look decides only the measures and the pixels: a skinned frame and the
// plain frame behave the same.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/forms/FrameLook.h"

namespace forms {

class TForm;

// The border icons of a description's set ("biSystemMenu", "biRollUp", ...).
skin::BorderIcons BorderIconsFromSet(const std::vector<std::string>& names);

class TFormFrame {
public:
    struct Options {
        skin::BorderIcons icons;
        bool hideCaptionButtons = false;
        bool magnetic = false;
        int magneticSize = 5;
        bool skinEffects = false; // buttons the look marks morph into their hover picture
    };

    TFormFrame(TForm& form, std::unique_ptr<FrameLook> look, const Options& options);
    ~TFormFrame();
    TFormFrame(const TFormFrame&) = delete;
    TFormFrame& operator=(const TFormFrame&) = delete;

    // A new look and settings; a window that exists already is framed anew
    // around the same client area.
    void Configure(std::unique_ptr<FrameLook> look, const Options& options);

    // The window's size around a client size.
    SIZE OuterSize(int clientWidth, int clientHeight) const;
    // The form's messages come here first; true when the frame took one.
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Maximises to the work area (the start-up show mode 3).
    void Maximize();
    // The look of the window's popup menus, which its controls' menus share.
    skin::MenuLook MenuLook() const { return look_->Menu(); }

private:
    enum class Drag { None, Move, Size, Button };

    HWND Window() const;
    skin::Rect Bounds() const;
    skin::Rect WorkArea() const;
    skin::Point CursorInWindow(POINT screen) const;
    POINT ClientToScreenPoint(LPARAM lParam) const;
    void Apply(const skin::Rect& bounds);
    void Paint();
    void UpdateOutline();

    void LeftDown(POINT screen, bool doubleClick);
    void DragTo(POINT screen);
    void DragEnd(POINT screen);
    void Hover(POINT screen);
    void StepMorph();
    void Act(skin::CaptionButton button);
    void ShowSystemMenu(POINT screen);
    void Run(skin::MenuCommand command);
    void Close();

    TForm& form_;
    std::unique_ptr<FrameLook> look_;
    Options options_;
    skin::Frame model_;
    bool active_ = false;
    SIZE outlineSize_{-1, -1};

    Drag drag_ = Drag::None;
    POINT dragStart_{};
    skin::Rect dragBounds_;
    bool moved_ = false;
    skin::Zone dragZone_ = skin::Zone::Nowhere;
    skin::CaptionButton pressed_ = skin::CaptionButton::Close;
    bool pressedInside_ = false;

    std::optional<skin::CaptionButton> hot_;
    std::map<skin::CaptionButton, int> hover_; // 0 .. 255 of the hover picture
};

} // namespace forms
