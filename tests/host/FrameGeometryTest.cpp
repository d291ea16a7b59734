// The frame's geometry: snapping, size limits, maximise/restore, roll-up,
// the caption double-click, the caption buttons, the system menu for each
// state, and hit-testing. One table per rule.
#include "lib/skin/FrameGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using skin::CaptionButton;
using skin::Frame;
using skin::Point;
using skin::Rect;
using skin::Zone;

// The work area starts at the origin, so its right edge is 1000 and its bottom 800, and a case can
// write the gap to an edge directly.
const Rect kWork{0, 0, 1000, 800};

// Rect stores four edges while the tables think in sizes, so width and height are added to the
// corner: At(4, 100, 300, 400) is left 4, top 100, right 304, bottom 500.
Rect At(int left, int top, int width, int height) {
    return Rect{left, top, left + width, top + height};
}

// Rectangles are compared as text so that a failure prints both places and sizes in readable form,
// such as 0,100 300x400.
std::string Show(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height());
}

// minimizeToTray is not set here; the caption button test turns it on itself when it needs the
// tray button.
skin::BorderIcons TheWindowsIcons() {
    skin::BorderIcons icons;
    icons.systemMenu = icons.minimize = icons.maximize = icons.rollUp = true;
    return icons;
}

// The skin's frame as res/skin/skin.ini gives it (a 200 x 64 frame picture).
skin::FrameMetrics SkinLike() {
    // A place counts from the window's right edge unless anchor=left is given. In a window 304
    // wide the close button therefore starts at 304 - 32 = 272, while the system menu button stays
    // at 4. The client rectangle leaves 30 pixels above and 4 below, which makes a frame 34 high.
    skin::Skin s = skin::Skin::FromIndex("[frame]\nclientrect=4,30,4,4\ngrip=4\n"
                                         "[closebutton]\nplace=32,4\nsize=28,22\n"
                                         "[maximizebutton]\nplace=60,4\nsize=28,22\n"
                                         "[rollupbutton]\nplace=88,4\nsize=28,22\n"
                                         "[minimizebutton]\nplace=116,4\nsize=28,22\n"
                                         "[traybutton]\nplace=144,4\nsize=28,22\n"
                                         "[sysmenubutton]\nanchor=left\nplace=4,4\nsize=28,22\n");
    // The picture's width, 200, becomes the smallest width the window can be sized to.
    return skin::SkinMetrics(s, 200);
}

} // namespace

// Snapping moves the whole rectangle and keeps its size. When two opposite edges are both near,
// the right one beats the left and the bottom one beats the top: a window 997 wide at left 0
// touches the left edge already, yet it moves to 3 so that its right edge meets 1000.
TEST(FrameGeometry, EachEdgeSnapsFromFourPixelsInOrOutButNotFromFive) {
    const int w = 300, h = 400;
    const struct {
        const char* edge;
        Rect proposed, expected;
        // Rows that name no work area get kWork; only the last row gives its own, to show that
        // gaps are measured from the area's edges and not from zero.
        Rect work = kWork;
    } cases[] = {
        {"left 4 in", At(4, 100, w, h), At(0, 100, w, h)},
        {"left 4 out", At(-4, 100, w, h), At(0, 100, w, h)},
        {"left 5 in", At(5, 100, w, h), At(5, 100, w, h)},
        {"left 5 out", At(-5, 100, w, h), At(-5, 100, w, h)},
        {"top 4 in", At(100, 4, w, h), At(100, 0, w, h)},
        {"top 4 out", At(100, -4, w, h), At(100, 0, w, h)},
        {"top 5 in", At(100, 5, w, h), At(100, 5, w, h)},
        {"top 5 out", At(100, -5, w, h), At(100, -5, w, h)},
        {"right 4 in", At(1000 - w - 4, 100, w, h), At(1000 - w, 100, w, h)},
        {"right 4 out", At(1000 - w + 4, 100, w, h), At(1000 - w, 100, w, h)},
        {"right 5 in", At(1000 - w - 5, 100, w, h), At(1000 - w - 5, 100, w, h)},
        {"right 5 out", At(1000 - w + 5, 100, w, h), At(1000 - w + 5, 100, w, h)},
        {"bottom 4 in", At(100, 800 - h - 4, w, h), At(100, 800 - h, w, h)},
        {"bottom 4 out", At(100, 800 - h + 4, w, h), At(100, 800 - h, w, h)},
        {"bottom 5 in", At(100, 800 - h - 5, w, h), At(100, 800 - h - 5, w, h)},
        {"bottom 5 out", At(100, 800 - h + 5, w, h), At(100, 800 - h + 5, w, h)},
        {"corner", At(-3, 2, w, h), At(0, 0, w, h)},
        {"right wins: 3 px narrower, against the left", At(0, 100, 997, h), At(3, 100, 997, h)},
        {"bottom wins: 2 px lower, against the top", At(100, 1, w, 798), At(100, 2, w, 798)},
        {"a work area not at the origin", At(1283, 100, w, h), At(1280, 100, w, h),
         Rect{1280, 0, 2560, 1000}},
    };
    // The distance 5 is exclusive: a gap of 4 snaps and a gap of exactly 5 does not, inside or
    // outside the work area.
    for (const auto& c : cases)
        EXPECT_EQ(Show(skin::Snap(c.proposed, c.work, 5)), Show(c.expected)) << c.edge;
}

TEST(FrameGeometry, DraggingMovesBySnappingExceptWhenMaximised) {
    Frame frame(skin::PlainMetrics(), TheWindowsIcons());
    const Rect start = At(100, 100, 300, 400);
    // The travel brings the left edge to 100 - 96 = 4, within snapping range, so it lands on 0.
    // The same drag with snapping switched off, in the next check, stays at 4.
    EXPECT_EQ(Show(frame.Moved(start, Point{-96, 10}, kWork, true, 5)), Show(At(0, 110, 300, 400)));
    EXPECT_EQ(Show(frame.Moved(start, Point{-96, 10}, kWork, false, 5)),
              Show(At(4, 110, 300, 400)));
    frame.RollUp(start); // a rolled-up window still moves
    // Moved shifts the bounds it is handed and does not take a height from the rolled-up state, so
    // the 300 x 400 passed in comes back unchanged in size.
    EXPECT_EQ(Show(frame.Moved(start, Point{7, 7}, kWork, true, 5)), Show(At(107, 107, 300, 400)));
    // Only the frame's state matters here; the returned bounds are dropped because the test goes
    // on with its own.
    frame.RollDown(start);
    Rect maximised = frame.Maximize(start, kWork);
    // While maximised the travel is ignored and the bounds come back as they were given.
    EXPECT_EQ(Show(frame.Moved(maximised, Point{-50, 60}, kWork, true, 5)), Show(kWork));
    frame.RollUp(maximised);
    // Rolling up does not release a maximised window: its 25 pixel high strip stays where it is
    // too.
    EXPECT_EQ(Show(frame.Moved(At(0, 0, 1000, 25), Point{30, 30}, kWork, true, 5)),
              Show(At(0, 0, 1000, 25)));
}

// A limit holds back the edge being dragged and leaves the opposite one in place. Dragging the
// left edge 290 to the right would leave a width of 10; the right edge stays at 400, so the left
// stops at 400 - 120 = 280. The top edge likewise stops at 500 - 25 = 475. The upper limit caps
// the size, not the position: the largest case is 1000 x 800 but still starts at 100,100.
TEST(FrameGeometry, SizingStaysWithinTheFrameAndTheWorkArea) {
    const Rect start = At(100, 100, 300, 400);
    const struct {
        const char* what;
        bool skinned;
        Zone edge;
        // Only the part of the travel that suits the edge counts: the first row moves the right
        // edge by 20 and ignores the 50 downwards.
        Point travel;
        Rect expected;
    } cases[] = {
        {"right edge grows", false, Zone::Right, {20, 50}, At(100, 100, 320, 400)},
        {"left edge moves, right stays", false, Zone::Left, {-30, 0}, At(70, 100, 330, 400)},
        {"plain: not narrower than 120", false, Zone::Right, {-290, 0}, At(100, 100, 120, 400)},
        {"plain: from the left, the right edge stays",
         false,
         Zone::Left,
         {290, 0},
         At(280, 100, 120, 400)},
        {"plain: not lower than 25", false, Zone::Bottom, {0, -500}, At(100, 100, 300, 25)},
        {"plain: from the top, the bottom stays",
         false,
         Zone::Top,
         {0, 500},
         At(100, 475, 300, 25)},
        {"skin: not narrower than the frame picture",
         true,
         Zone::BottomRight,
         {-250, -500},
         At(100, 100, 200, 34)},
        {"skin: not lower than the frame", true, Zone::TopLeft, {0, 390}, At(100, 466, 300, 34)},
        {"not larger than the work area",
         false,
         Zone::BottomRight,
         {2000, 2000},
         At(100, 100, 1000, 800)},
    };
    for (const auto& c : cases) {
        // A new frame for each row keeps the rows independent and picks the measures: the plain
        // minimum is 120 x 25, the skin's is 200 x 34.
        Frame frame(c.skinned ? SkinLike() : skin::PlainMetrics(), TheWindowsIcons());
        EXPECT_EQ(Show(frame.Sized(start, c.edge, c.travel, kWork)), Show(c.expected)) << c.what;
    }
    Frame frame(skin::PlainMetrics(), TheWindowsIcons());
    Rect rolled = frame.RollUp(start);
    // With only the caption showing, dragging the bottom edge changes nothing, so the height to
    // roll down to cannot be lost this way.
    EXPECT_EQ(Show(frame.Sized(rolled, Zone::Bottom, {0, 100}, kWork)), Show(rolled))
        << "rolled up";
    frame.RollDown(rolled);
    Rect maximised = frame.Maximize(start, kWork);
    EXPECT_EQ(Show(frame.Sized(maximised, Zone::Left, {50, 0}, kWork)), Show(kWork)) << "maximised";
}

// The frame remembers the normal bounds itself. Restore gets the maximised or rolled-up rectangle
// as its argument, yet gives back the place and the full height the window had before, even after
// a roll-up followed by a maximise.
TEST(FrameGeometry, MaximiseRestoreAndRollUpFollowTheStateTable) {
    const Rect normal = At(718, 1, 302, 439);
    // These are the heights left when the client is gone: 25 for the plain frame, 30 + 4 = 34 for
    // the skin.
    const int plainFrame = 25, skinFrame = 34;
    Frame plain(skin::PlainMetrics(), TheWindowsIcons());
    Frame skinned(SkinLike(), TheWindowsIcons());
    struct Step {
        const char* action;
        Rect expected;
        bool maximised, rolledUp;
    };
    const struct {
        // A pointer, because one frame has to carry its state through all the steps of a run.
        Frame* frame;
        int frameHeight;
        std::vector<Step> steps;
    } runs[] = {
        {&plain,
         plainFrame,
         {{"maximize", kWork, true, false},
          {"restore", normal, false, false},
          {"rollup", At(718, 1, 302, plainFrame), false, true},
          {"rolldown", normal, false, false},
          {"maximize", kWork, true, false},
          {"rollup", At(0, 0, 1000, plainFrame), true, true},
          {"rolldown", kWork, true, false},
          {"rollup", At(0, 0, 1000, plainFrame), true, true},
          {"restore", normal, false, false}}},
        {&skinned,
         skinFrame,
         {{"rollup", At(718, 1, 302, skinFrame), false, true},
          {"maximize", kWork, true, false},
          {"restore", normal, false, false}}},
    };
    for (const auto& run : runs) {
        // The result of one step is the input of the next, so the order of the rows is part of the
        // test. From maximised and rolled up, rolldown leads back to maximised, but restore goes
        // straight to the normal bounds and clears both flags.
        Rect bounds = normal;
        for (const Step& s : run.steps) {
            // Copied into a string so that == below compares the characters and not two pointers.
            const std::string a = s.action;
            Frame& f = *run.frame;
            // Text other than the first three actions ends in RollDown.
            bounds = a == "maximize"  ? f.Maximize(bounds, kWork)
                     : a == "restore" ? f.Restore(bounds)
                     : a == "rollup"  ? f.RollUp(bounds)
                                      : f.RollDown(bounds);
            // Rows share the same checks, so the trace names the step and the frame height that
            // tell a failing one apart.
            SCOPED_TRACE(std::string(a) + " (frame " + std::to_string(run.frameHeight) + ")");
            EXPECT_EQ(Show(bounds), Show(s.expected));
            EXPECT_EQ(f.Maximized(), s.maximised);
            EXPECT_EQ(f.RolledUp(), s.rolledUp);
        }
    }
}

// The rolled-up state is looked at first, then the maximised one, and only a normal window is
// maximised. That order is why a window rolled up while maximised needs two double-clicks to
// become normal again.
TEST(FrameGeometry, CaptionDoubleClickMaximisesElseRestoresElseRollsDown) {
    const Rect normal = At(718, 1, 302, 439);
    Frame frame(skin::PlainMetrics(), TheWindowsIcons());
    Rect b = frame.CaptionDoubleClick(normal, kWork);
    EXPECT_TRUE(frame.Maximized());
    EXPECT_EQ(Show(b), Show(kWork));
    b = frame.CaptionDoubleClick(b, kWork);
    EXPECT_FALSE(frame.Maximized());
    EXPECT_EQ(Show(b), Show(normal));
    // Rolled up, then double-clicked: the height comes back, nothing else.
    b = frame.CaptionDoubleClick(frame.RollUp(normal), kWork);
    EXPECT_FALSE(frame.RolledUp());
    EXPECT_FALSE(frame.Maximized());
    EXPECT_EQ(Show(b), Show(normal));
    // Rolled up while maximised: rolled down, still maximised.
    b = frame.RollUp(frame.Maximize(normal, kWork));
    b = frame.CaptionDoubleClick(b, kWork);
    EXPECT_TRUE(frame.Maximized());
    EXPECT_EQ(Show(b), Show(kWork));
    // Without biMaximize a normal window stays as it is.
    Frame plainIcons(skin::PlainMetrics(), skin::BorderIcons{});
    // The double-click follows the same border icon as the maximise button: without it the bounds
    // and the state stay as they were.
    EXPECT_EQ(Show(plainIcons.CaptionDoubleClick(normal, kWork)), Show(normal));
    EXPECT_FALSE(plainIcons.Maximized());
}

TEST(FrameGeometry, SystemMenuReadsAsTheStateGives) {
    // Joins the items with a bar and puts a tab before a shortcut. The shortcut is tested by its
    // first character, so an item without one must hold an empty text and not a null pointer.
    auto read = [](const Frame& f) {
        std::string out;
        for (const skin::MenuItem& item : f.SystemMenu())
            out += std::string(out.empty() ? "" : "|") + item.text +
                   (*item.shortcut ? std::string("\t") + item.shortcut : "");
        return out;
    };
    const Rect normal = At(718, 1, 302, 439);
    Frame frame(skin::PlainMetrics(), TheWindowsIcons());
    EXPECT_EQ(read(frame), "Mi&nimize|Ma&ximize|Ro&llUp|-|&Close\tAlt+F4");
    Rect b = frame.Maximize(normal, kWork);
    // Restore takes the place of Maximize; Roll Up is still offered because the window shows its
    // client.
    EXPECT_EQ(read(frame), "Mi&nimize|&Restore|Ro&llUp|-|&Close\tAlt+F4");
    b = frame.RollUp(b);
    // Maximised and rolled up share a single Restore item, which undoes one state at a time: the
    // roll-up first, the maximising on the second call.
    EXPECT_EQ(read(frame), "Mi&nimize|&Restore|-|&Close\tAlt+F4");
    b = frame.MenuRestore(b); // rolls down, stays maximised
    EXPECT_TRUE(frame.Maximized());
    b = frame.MenuRestore(b);
    EXPECT_FALSE(frame.Maximized());
    frame.RollUp(b);
    // Rolled up from normal, Maximize stays available and Restore stands where Roll Up was. The
    // menu depends on the frame's state alone, so the bounds RollUp returned are not needed.
    EXPECT_EQ(read(frame), "Mi&nimize|Ma&ximize|&Restore|-|&Close\tAlt+F4");

    // Close does not depend on a border icon. With nothing above it the separator goes as well.
    EXPECT_EQ(read(Frame(skin::PlainMetrics(), skin::BorderIcons{})), "&Close\tAlt+F4");
    // The frame is still rolled up here, so the items are Minimize, Maximize, Restore, separator,
    // Close, and index 3 is the separator, which carries no command.
    ASSERT_FALSE(frame.SystemMenu()[3].command.has_value());
    EXPECT_EQ(frame.SystemMenu().back().command, skin::MenuCommand::Close);
}

TEST(FrameGeometry, CaptionButtonsShowByBorderIconsAndState) {
    auto shown = [](const Frame& f) {
        std::string out;
        // Indexed by the button's numeric value, so the names must keep the order of the
        // CaptionButton enumeration.
        const char* names[] = {"close",  "min",      "max", "restore",
                               "rollup", "rolldown", "sys", "tray"};
        for (const auto& [button, rect] : f.Buttons(304))
            out += std::string(out.empty() ? "" : " ") + names[static_cast<int>(button)] + "@" +
                   std::to_string(rect.left) + "," + std::to_string(rect.top);
        return out;
    };
    const Rect normal = At(0, 0, 304, 448);
    Frame frame(SkinLike(), TheWindowsIcons());
    // The skin has a tray button; biMinimizeToTray is not set, so it never shows.
    EXPECT_EQ(shown(frame), "close@272,4 min@188,4 max@244,4 rollup@216,4 sys@4,4");
    frame.RollUp(frame.Maximize(normal, kWork));
    // The counterparts take over the places of the buttons they replace: restore sits at 304 - 60
    // = 244 where max was, rolldown at 304 - 88 = 216 where rollup was.
    EXPECT_EQ(shown(frame), "close@272,4 min@188,4 restore@244,4 rolldown@216,4 sys@4,4");
    EXPECT_EQ(shown(Frame(SkinLike(), skin::BorderIcons{})), "close@272,4");
    // With the third constructor argument true the caption has no buttons, not even close,
    // whatever the icons say.
    EXPECT_EQ(shown(Frame(SkinLike(), TheWindowsIcons(), true)), "");
    skin::BorderIcons withTray = TheWindowsIcons();
    withTray.minimizeToTray = true;
    // The tray button lies at 304 - 144 = 160. Only its presence is looked for, as the other
    // places are checked above.
    EXPECT_NE(shown(Frame(SkinLike(), withTray)).find("tray@160,4"), std::string::npos);
}

// Right and bottom limits are exclusive: in a window 304 wide, x 303 is still the right edge and
// 304 is outside. The grip is 4 pixels, so x 3 sizes and x 4 is client. Corners reach further
// along an edge than the grip is thick: 15,2 is well past 4 pixels from the left but still counts
// as the top left corner.
TEST(FrameGeometry, HitTestFindsButtonsEdgesCornersCaptionAndClient) {
    const int w = 304, h = 448; // the skinned window: client 296 x 414
    const struct {
        Point p;
        Zone zone;
    } cases[] = {
        {{150, 15}, Zone::Caption},      {{150, 200}, Zone::Client},  {{0, 200}, Zone::Left},
        {{3, 200}, Zone::Left},          {{4, 200}, Zone::Client},    {{303, 200}, Zone::Right},
        {{150, 0}, Zone::Top},           {{150, 447}, Zone::Bottom},  {{0, 0}, Zone::TopLeft},
        {{15, 2}, Zone::TopLeft},        {{302, 10}, Zone::TopRight}, {{1, 440}, Zone::BottomLeft},
        {{300, 447}, Zone::BottomRight}, {{150, 29}, Zone::Caption},  {{150, 30}, Zone::Client},
        {{-1, 10}, Zone::Nowhere},       {{304, 10}, Zone::Nowhere},  {{275, 10}, Zone::Button},
    };
    Frame frame(SkinLike(), TheWindowsIcons());
    for (const auto& c : cases)
        EXPECT_EQ(frame.HitTest(c.p, w, h).zone, c.zone) << c.p.x << "," << c.p.y;
    // The close button covers x 272 to 299 and y 4 to 25, so this point is inside it and wins over
    // the caption behind.
    EXPECT_EQ(frame.HitTest({275, 10}, w, h).button, CaptionButton::Close);
    EXPECT_EQ(frame.HitTest({10, 10}, w, h).button, CaptionButton::SystemMenu);
    // Row 25 is the last of a button that starts at 4 and is 22 high; the next row belongs to the
    // caption again.
    EXPECT_EQ(frame.HitTest({250, 25}, w, h).button, CaptionButton::Maximize);
    EXPECT_EQ(frame.HitTest({250, 26}, w, h).zone, Zone::Caption) << "below the buttons";
    EXPECT_EQ(frame.HitTest({150, 8}, w, h).zone, Zone::Caption) << "the tray button's place";

    // Maximised or rolled up: no sizing edges; the borders size nothing.
    frame.Maximize(At(0, 0, w, h), kWork);
    // The left border is still told apart from the client, but as Border and no longer as an edge
    // to drag. The top rows turn into caption, so a maximised window can be double-clicked at its
    // very top.
    EXPECT_EQ(frame.HitTest({0, 200}, w, h).zone, Zone::Border);
    EXPECT_EQ(frame.HitTest({150, 0}, w, h).zone, Zone::Caption);
    EXPECT_EQ(frame.HitTest({250, 10}, w, h).button, CaptionButton::Restore);
    Frame rolled(skin::PlainMetrics(), TheWindowsIcons());
    rolled.RollUp(At(0, 0, w, h));
    // The height passed is the rolled-up 25, not the full one. The left end of the strip is
    // caption, and its last row, 24, is the border below it.
    EXPECT_EQ(rolled.HitTest({0, 10}, w, 25).zone, Zone::Caption);
    EXPECT_EQ(rolled.HitTest({150, 24}, w, 25).zone, Zone::Border);
}

// The outer size is the client plus the frame: 296 + 4 + 4 = 304 wide and 414 + 30 + 4 = 448 high
// for the skin, 296 + 6 = 302 and 414 + 25 = 439 for the plain frame. ClientRect is the way back.
TEST(FrameGeometry, PlainAndSkinMetricsGiveTheFrameAroundTheClient) {
    Frame plain(skin::PlainMetrics(), TheWindowsIcons());
    EXPECT_EQ(plain.OuterSize(296, 414).x, 302);
    EXPECT_EQ(plain.OuterSize(296, 414).y, 439);
    EXPECT_EQ(plain.Metrics().FrameHeight(), 25);
    EXPECT_EQ(plain.Metrics().grip, 3);
    Frame skinned(SkinLike(), TheWindowsIcons());
    EXPECT_EQ(skinned.OuterSize(296, 414).x, 304);
    EXPECT_EQ(skinned.OuterSize(296, 414).y, 448);
    EXPECT_EQ(skinned.Metrics().grip, 4);
    EXPECT_EQ(skinned.Metrics().minimumWidth, 200);
    EXPECT_EQ(Show(skinned.ClientRect(304, 448)), Show(At(4, 30, 296, 414)));
    // At the rolled-up height nothing is left for the client: 34 - 30 - 4 = 0, an empty rectangle
    // at its usual place.
    EXPECT_EQ(Show(skinned.ClientRect(304, 34)), Show(At(4, 30, 296, 0)));
    // A skin without a frame object keeps the plain frame's measures.
    skin::FrameMetrics bare = skin::SkinMetrics(skin::Skin::FromIndex(""), 0);
    // The picture width of 0 is not taken as the minimum; the plain 25 and 120 stand.
    EXPECT_EQ(bare.FrameHeight(), 25);
    EXPECT_EQ(bare.minimumWidth, 120);
    EXPECT_TRUE(bare.buttons.empty());
}
