/*
 * Computes where the parts of a window frame lie and how its bounds change, as plain rectangle
 * arithmetic that touches no window. PlainMetrics or SkinMetrics supplies the measurements from
 * which a Frame answers questions about sizes, buttons, hits and drags. Maximize, Restore, RollUp
 * and RollDown take the current bounds and return the new ones, which the caller has to apply.
 * They share the two state flags: Maximize saves the bounds that Restore returns, and RollUp saves
 * the height that RollDown gives back.
 */
#include "lib/skin/FrameGeometry.h"

#include <algorithm>

namespace skin {

namespace {

// Both ends are exclusive: with target 0 and reach 10, the values -9 to 9 are near and 10 is not.
// A reach of 0 matches nothing.
bool Near(int value, int target, int reach) {
    return target - reach < value && value < target + reach;
}

// A corner takes this much of each edge beside it, so that it can be hit.
constexpr int kCornerReach = 16;

const struct {
    const char* object;
    CaptionButton button;
} kSkinButtons[] = {
    {"closebutton", CaptionButton::Close},        {"minimizebutton", CaptionButton::Minimize},
    {"maximizebutton", CaptionButton::Maximize},  {"restorebutton", CaptionButton::Restore},
    {"rollupbutton", CaptionButton::RollUp},      {"rolldownbutton", CaptionButton::RollDown},
    {"sysmenubutton", CaptionButton::SystemMenu}, {"traybutton", CaptionButton::Tray},
};

} // namespace

const char* SkinObjectName(CaptionButton button) {
    for (const auto& b : kSkinButtons)
        if (b.button == button)
            return b.object;
    return "";
}

// Moves the rectangle without changing its size. The right and bottom tests use the position
// already snapped and come later, so they win when both sides are near: 5 to 105 in a work area of
// 0 to 108 with m 10 goes first to left 0, then its right edge 100 is near 108 and left ends at 8.
Rect Snap(const Rect& proposed, const Rect& work, int m) {
    const int width = proposed.Width(), height = proposed.Height();
    int left = proposed.left, top = proposed.top;
    if (Near(left, work.left, m))
        left = work.left;
    if (Near(top, work.top, m))
        top = work.top;
    if (Near(left + width, work.right, m))
        left = work.right - width;
    if (Near(top + height, work.bottom, m))
        top = work.bottom - height;
    return Rect{left, top, left + width, top + height};
}

FrameMetrics PlainMetrics() {
    FrameMetrics m;
    m.client = Sides{3, 3 + 19, 3, 3};
    m.grip = 3;
    m.minimumWidth = 120;
    // With the flag true, x is the distance from the frame's right edge to the button's left edge.
    // In a frame 200 wide, Close spans 179 to 195 and Maximize 161 to 177, two pixels apart.
    m.buttons = {
        {CaptionButton::Close, true, 21, 5, 16, 14},
        {CaptionButton::Maximize, true, 39, 5, 16, 14},
        {CaptionButton::RollUp, true, 57, 5, 16, 14},
        {CaptionButton::Minimize, true, 75, 5, 16, 14},
        {CaptionButton::SystemMenu, false, 5, 5, 16, 14},
    };
    return m;
}

FrameMetrics SkinMetrics(const Skin& skin, int framePictureWidth) {
    FrameMetrics m = PlainMetrics();
    // The plain values stay as defaults for the frame, but not for the buttons: one that the skin
    // does not place must not appear at a plain position.
    m.buttons.clear();
    if (const SkinObject* frame = skin.Find("frame")) {
        m.client = frame->SidesOf("clientrect").value_or(m.client);
        m.grip = frame->Number("grip").value_or(m.grip);
    }
    if (framePictureWidth > 0)
        m.minimumWidth = framePictureWidth;
    for (const auto& b : kSkinButtons) {
        const SkinObject* o = skin.Find(b.object);
        auto place = o ? o->Pair("place") : std::nullopt;
        auto size = o ? o->Pair("size") : std::nullopt;
        // A button needs both place and size to be listed. Any anchor but "left", a missing one
        // included, measures from the right.
        if (place && size)
            m.buttons.push_back(ButtonPlace{b.button, o->Text("anchor") != "left", place->first,
                                            place->second, size->first, size->second});
    }
    return m;
}

Frame::Frame(FrameMetrics metrics, BorderIcons icons, bool hideCaptionButtons)
    : metrics_(std::move(metrics)), icons_(icons), hideCaptionButtons_(hideCaptionButtons) {}

Point Frame::OuterSize(int clientWidth, int clientHeight) const {
    return Point{clientWidth + metrics_.client.left + metrics_.client.right,
                 clientHeight + metrics_.client.top + metrics_.client.bottom};
}

Rect Frame::ClientRect(int width, int height) const {
    Rect r{metrics_.client.left, metrics_.client.top, width - metrics_.client.right,
           height - metrics_.client.bottom};
    // A frame smaller than its borders gives an empty rectangle instead of an inverted one: width
    // 4 with sides of 3 has left 3 and right 1, raised to 3.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// Lists the buttons for the current state with their rectangles. HitTest uses the same list, so a
// button left out here cannot be hit either.
std::vector<std::pair<CaptionButton, Rect>> Frame::Buttons(int width) const {
    std::vector<std::pair<CaptionButton, CaptionButton>> shown; // button, place it takes
    if (!hideCaptionButtons_) {
        shown.push_back({CaptionButton::Close, CaptionButton::Close});
        if (icons_.minimize)
            shown.push_back({CaptionButton::Minimize, CaptionButton::Minimize});
        if (icons_.maximize)
            shown.push_back({maximized_ ? CaptionButton::Restore : CaptionButton::Maximize,
                             CaptionButton::Maximize});
        if (icons_.rollUp)
            shown.push_back({rolledUp_ ? CaptionButton::RollDown : CaptionButton::RollUp,
                             CaptionButton::RollUp});
        if (icons_.systemMenu)
            shown.push_back({CaptionButton::SystemMenu, CaptionButton::SystemMenu});
        if (icons_.minimizeToTray)
            shown.push_back({CaptionButton::Tray, CaptionButton::Tray});
    }
    std::vector<std::pair<CaptionButton, Rect>> out;
    for (auto [button, fallback] : shown) {
        const ButtonPlace* place = nullptr;
        // The button's own place wins wherever it stands in the list, and the fallback counts only
        // while nothing has been found. A maximized frame thus shows Restore at its own place if
        // there is one, else at that of Maximize.
        for (const ButtonPlace& p : metrics_.buttons)
            if (p.button == button || (!place && p.button == fallback))
                place = &p;
        if (!place)
            continue;
        int left = place->fromRight ? width - place->x : place->x;
        out.push_back(
            {button, Rect{left, place->y, left + place->width, place->y + place->height}});
    }
    return out;
}

Hit Frame::HitTest(Point p, int width, int height) const {
    if (!Rect{0, 0, width, height}.Contains(p))
        return Hit{};
    // Buttons come before the grips, so one that reaches into the sizing edge can still be
    // pressed.
    for (const auto& [button, rect] : Buttons(width))
        if (rect.Contains(p))
            return Hit{Zone::Button, button};
    if (CanSize()) {
        const int g = metrics_.grip, reach = std::max(g, kCornerReach);
        const bool left = p.x < g, right = p.x >= width - g;
        const bool top = p.y < g, bottom = p.y >= height - g;
        const bool nearLeft = p.x < reach, nearRight = p.x >= width - reach;
        const bool nearTop = p.y < reach, nearBottom = p.y >= height - reach;
        // A corner is the grip strip of one edge within reach of the other, and must be tested
        // before the plain edges. With grip 3 and reach 16, the point (10, 1) is TopLeft, (20, 1)
        // is Top, and (10, 10) is neither.
        if ((top && nearLeft) || (left && nearTop))
            return Hit{Zone::TopLeft};
        if ((top && nearRight) || (right && nearTop))
            return Hit{Zone::TopRight};
        if ((bottom && nearLeft) || (left && nearBottom))
            return Hit{Zone::BottomLeft};
        if ((bottom && nearRight) || (right && nearBottom))
            return Hit{Zone::BottomRight};
        if (left)
            return Hit{Zone::Left};
        if (right)
            return Hit{Zone::Right};
        if (top)
            return Hit{Zone::Top};
        if (bottom)
            return Hit{Zone::Bottom};
    }
    // Whatever is left above the client area counts as caption over the full width, including the
    // edge strips when the frame cannot be sized.
    if (p.y < metrics_.client.top)
        return Hit{Zone::Caption};
    return Hit{ClientRect(width, height).Contains(p) ? Zone::Client : Zone::Border};
}

std::vector<MenuItem> Frame::SystemMenu() const {
    std::vector<MenuItem> items;
    if (icons_.minimize)
        items.push_back({MenuCommand::Minimize, "Mi&nimize"});
    if (icons_.maximize && !maximized_)
        items.push_back({MenuCommand::Maximize, "Ma&ximize"});
    if (maximized_ || rolledUp_)
        items.push_back({MenuCommand::Restore, "&Restore"});
    if (icons_.rollUp && !rolledUp_)
        items.push_back({MenuCommand::RollUp, "Ro&llUp"});
    // The separator is added only when a command stands above it; otherwise the menu is Close
    // alone.
    if (!items.empty())
        items.push_back({std::nullopt, "-"});
    items.push_back({MenuCommand::Close, "&Close", "Alt+F4"});
    return items;
}

Rect Frame::Moved(const Rect& start, Point travel, const Rect& workArea, bool magnetic,
                  int magneticSize) const {
    if (maximized_)
        return start;
    // The result comes from start and travel alone, so both must refer to the same origin during a
    // drag. A snapped result is not fed back, and the frame comes loose once travel leaves the
    // reach.
    Rect r{start.left + travel.x, start.top + travel.y, start.right + travel.x,
           start.bottom + travel.y};
    return magnetic ? Snap(r, workArea, magneticSize) : r;
}

Rect Frame::Sized(const Rect& start, Zone edge, Point travel, const Rect& workArea) const {
    if (!CanSize())
        return start;
    // A corner sets two of these flags, so width and height are handled independently below.
    const bool left = edge == Zone::Left || edge == Zone::TopLeft || edge == Zone::BottomLeft;
    const bool right = edge == Zone::Right || edge == Zone::TopRight || edge == Zone::BottomRight;
    const bool top = edge == Zone::Top || edge == Zone::TopLeft || edge == Zone::TopRight;
    const bool bottom =
        edge == Zone::Bottom || edge == Zone::BottomLeft || edge == Zone::BottomRight;
    auto limit = [](int length, int least, int most) {
        return std::max(least, std::min(length, most));
    };
    // Capped by the work area, so that the least length does not exceed the most on a small
    // screen.
    const int minWidth = std::min(metrics_.minimumWidth, workArea.Width());
    const int minHeight = std::min(metrics_.FrameHeight(), workArea.Height());
    Rect r = start;
    // The opposite edge stays fixed and the length is limited, not the moving edge. For 100 to 300
    // with minimum 120, a travel of 150 would leave 50, so the width becomes 120 and left stops at
    // 180.
    if (left)
        r.left = r.right - limit(start.Width() - travel.x, minWidth, workArea.Width());
    if (right)
        r.right = r.left + limit(start.Width() + travel.x, minWidth, workArea.Width());
    if (top)
        r.top = r.bottom - limit(start.Height() - travel.y, minHeight, workArea.Height());
    if (bottom)
        r.bottom = r.top + limit(start.Height() + travel.y, minHeight, workArea.Height());
    return r;
}

Rect Frame::Maximize(const Rect& current, const Rect& workArea) {
    // A frame that is maximized and rolled up goes on: it opens to the work area but keeps the
    // normal bounds saved earlier.
    if (maximized_ && !rolledUp_)
        return current;
    if (!maximized_) {
        normalBounds_ = current;
        // Saves the full height, not that of the rolled-up strip, because Restore also clears the
        // rolled-up state.
        if (rolledUp_)
            normalBounds_.bottom = current.top + unrolledHeight_;
    }
    maximized_ = true;
    rolledUp_ = false;
    return workArea;
}

Rect Frame::Restore(const Rect& current) {
    if (!maximized_)
        return current;
    maximized_ = false;
    rolledUp_ = false;
    return normalBounds_;
}

Rect Frame::RollUp(const Rect& current) {
    if (rolledUp_)
        return current;
    // Must be taken before the height shrinks. The early return above protects it: a second
    // roll-up would save the strip's height.
    unrolledHeight_ = current.Height();
    rolledUp_ = true;
    return Rect{current.left, current.top, current.right, current.top + metrics_.FrameHeight()};
}

Rect Frame::RollDown(const Rect& current) {
    if (!rolledUp_)
        return current;
    rolledUp_ = false;
    // Position and width come from the current bounds, so a frame moved while rolled up opens
    // where it is now.
    return Rect{current.left, current.top, current.right, current.top + unrolledHeight_};
}

// Rolling down takes precedence over restoring: a maximized, rolled-up frame first opens to full
// height, and the next double click restores it. Only the step to maximized depends on the icon.
Rect Frame::CaptionDoubleClick(const Rect& current, const Rect& workArea) {
    if (!maximized_ && !rolledUp_)
        return icons_.maximize ? Maximize(current, workArea) : current;
    if (maximized_ && !rolledUp_)
        return Restore(current);
    return RollDown(current);
}

// One menu command undoes one state at a time, the roll-up first, so a frame in both states needs
// it twice.
Rect Frame::MenuRestore(const Rect& current) {
    if (rolledUp_)
        return RollDown(current);
    return Restore(current);
}

} // namespace skin
