// The skinned frame's geometry and states, apart from any drawing: snapping
// to the work area while the window is dragged, size limits while it is
// sized, maximise and restore, roll-up and roll-down, the caption
// double-click, which caption buttons show and where, the system menu's items
// for the window's state, and hit-testing. Every action returns the window's
// new bounds; the Win32 frame only applies them. Portable: no windows.h.
#pragma once

#include <optional>
#include <vector>

#include "lib/skin/Skin.h"

namespace skin {

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The proposed bounds of a dragged window after snapping its edges to the
// work area: each edge within magneticSize - 1 pixels, inside or outside,
// lands on it; the right edge wins over the left, the bottom over the top.
Rect Snap(const Rect& proposed, const Rect& workArea, int magneticSize);

enum class CaptionButton { Close, Minimize, Maximize, Restore, RollUp, RollDown, SystemMenu, Tray };

// The skin object that places and draws a caption button ("closebutton").
const char* SkinObjectName(CaptionButton button);

struct ButtonPlace {
    CaptionButton button;
    bool fromRight = true; // x counts from the window's right edge to the button's left side
    int x = 0, y = 0, width = 0, height = 0;
};

// What a look gives the frame: where the client area lies in the window, how
// wide the sizing grip is, the smallest window, and its caption buttons.
struct FrameMetrics {
    Sides client; // insets of the client area from the window's sides
    int grip = 3; // width of the sizing edges
    int minimumWidth = 0;
    std::vector<ButtonPlace> buttons;
    // The frame alone, without its client area: the smallest height and the
    // height of a rolled-up window.
    int FrameHeight() const { return client.top + client.bottom; }
};

// The frame without a skin: borders of 3, a caption of 19, at least 120 x 25.
FrameMetrics PlainMetrics();
// The frame of a skin: its "frame" object's client area and grip, its frame
// picture's width as the smallest width (pictureWidth), and the caption
// buttons the skin places. Fields the skin lacks take the plain values.
FrameMetrics SkinMetrics(const Skin& skin, int framePictureWidth);

struct BorderIcons {
    bool systemMenu = false, minimize = false, maximize = false, rollUp = false,
         minimizeToTray = false;
};

enum class Zone {
    Nowhere,
    Client,
    Caption,
    Border,
    Button,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

struct Hit {
    Zone zone = Zone::Nowhere;
    CaptionButton button = CaptionButton::Close; // when zone is Button
};

enum class MenuCommand { Minimize = 1, Maximize, Restore, RollUp, Close };

struct MenuItem {
    std::optional<MenuCommand> command; // none: a separator
    const char* text = "";
    const char* shortcut = "";
};

class Frame {
public:
    Frame(FrameMetrics metrics, BorderIcons icons, bool hideCaptionButtons = false);

    const FrameMetrics& Metrics() const { return metrics_; }
    bool Maximized() const { return maximized_; }
    bool RolledUp() const { return rolledUp_; }
    bool CanSize() const { return !maximized_ && !rolledUp_; }

    // The window size around a client size (the window not rolled up).
    Point OuterSize(int clientWidth, int clientHeight) const;
    // The client area of a window of this size, in window coordinates.
    Rect ClientRect(int width, int height) const;
    // The caption buttons that show, each with its place in the window.
    std::vector<std::pair<CaptionButton, Rect>> Buttons(int width) const;
    // What lies under a point given in window coordinates.
    Hit HitTest(Point p, int width, int height) const;
    std::vector<MenuItem> SystemMenu() const;

    // Dragging: from the bounds at the drag's start and the pointer's travel.
    Rect Moved(const Rect& start, Point travel, const Rect& workArea, bool magnetic,
               int magneticSize) const;
    // Sizing by an edge or corner zone, within the size limits.
    Rect Sized(const Rect& start, Zone edge, Point travel, const Rect& workArea) const;

    Rect Maximize(const Rect& current, const Rect& workArea);
    Rect Restore(const Rect& current);
    Rect RollUp(const Rect& current);
    Rect RollDown(const Rect& current);
    // The caption double-click: maximise, else restore, else roll down.
    Rect CaptionDoubleClick(const Rect& current, const Rect& workArea);
    // "&Restore" of the system menu: a rolled-up window rolls down (staying
    // maximised if it was), a maximised one is restored.
    Rect MenuRestore(const Rect& current);

private:
    FrameMetrics metrics_;
    BorderIcons icons_;
    bool hideCaptionButtons_;
    bool maximized_ = false;
    bool rolledUp_ = false;
    Rect normalBounds_;      // before maximising
    int unrolledHeight_ = 0; // before rolling up
};

} // namespace skin
