// The window's frame driven as a clerk drives it, with synthesized mouse and
// keyboard input: dragging the caption snaps to the work area, maximise and
// roll-up and their way back, the system menu read with GetMenuString in the
// four states, minimising the application, the keys that open no menu, and
// the skin's pictures on screen. Every behaviour runs twice: with the skin,
// and with the skin taken away (the plain look).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lib/forms/WinApi.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/FormUnderTest.h"
#include "tests/win/support/ManagerControl.h"
#include "tools/probe/UserInput.h"

namespace {

using testsupport::Click;
using testsupport::Drag;

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// What an open popup menu of this thread holds, read with GetMenuString from
// a timer that runs inside the menu's own loop; the menu is then closed, by
// the access letter `choose` when one is given.
class MenuReader {
public:
    explicit MenuReader(char choose = 0) : choose_(choose) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 50, &MenuReader::Tick);
    }
    ~MenuReader() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    // The items as "text|text|-|text", or "" when no menu opened.
    const std::string& Items() const { return items_; }
    bool OwnerDrawn() const { return ownerDrawn_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuReader* self = current_;
        HWND popup = FindWindowA("#32768", nullptr);
        if (!self || !popup || !IsWindowVisible(popup) || !self->items_.empty())
            return;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
        self->ownerDrawn_ = GetMenuItemCount(menu) > 0;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
            self->ownerDrawn_ = self->ownerDrawn_ && (info.fType & MFT_OWNERDRAW);
            char text[64] = "";
            std::string item =
                (info.fType & MFT_SEPARATOR)
                    ? "-"
                    : std::string(
                          text, static_cast<size_t>(GetMenuStringA(menu, static_cast<UINT>(i), text,
                                                                   sizeof text, MF_BYPOSITION)));
            self->items_ += (i ? "|" : "") + item;
        }
        if (self->choose_)
            testsupport::Key(static_cast<WORD>(self->choose_));
        else
            EndMenu();
    }

    static MenuReader* current_;
    char choose_;
    UINT_PTR timer_ = 0;
    std::string items_;
    bool ownerDrawn_ = false;
};
MenuReader* MenuReader::current_ = nullptr;

class FrameWindowTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        server_ = new testsupport::AppServerLog;
        manager_ = new testsupport::ManagerControl;
        ASSERT_TRUE(manager_->Start());
    }
    static void TearDownTestSuite() {
        delete manager_;
        delete server_;
    }

    void SetUp() override {
        form_ = std::make_unique<testsupport::FormUnderTest>();
        if (!Skinned()) {
            // No skin: the frame component takes the plain look.
            (*form_)->bsSkinData1->SetCompressedStoredSkin(nullptr);
            (*form_)->bsSkinForm1->Loaded();
        }
        form_->Form().Show();
        SetForegroundWindow(Window());
        form_->PumpUntil([this] { return GetActiveWindow() == Window(); }, 2000);
        start_ = Bounds();
    }
    void TearDown() override { form_.reset(); }

    bool Skinned() const { return GetParam(); }
    HWND Window() const { return form_->Form().Handle(); }
    RECT Bounds() const {
        RECT r;
        GetWindowRect(Window(), &r);
        return r;
    }
    RECT Work() const {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoA(MonitorFromWindow(Window(), MONITOR_DEFAULTTONEAREST), &info);
        return info.rcWork;
    }
    int FrameHeight() const { return Skinned() ? 34 : 25; }
    void Pump(int ms = 150) { form_->PumpFor(ms); }

    // A point of the caption clear of the buttons, `x` from the left.
    POINT Caption(int x = 120) const {
        RECT b = Bounds();
        return POINT{b.left + x, b.top + 12};
    }
    // The centre of the caption button the window reports for this hit-test
    // code, as a program outside would find it.
    POINT Button(LRESULT code) const {
        RECT b = Bounds();
        const int y = b.top + 12;
        int first = -1, last = -1;
        for (int x = b.left; x < b.right; ++x) {
            if (SendMessageA(Window(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) != code)
                continue;
            first = first < 0 ? x : first;
            last = x;
        }
        EXPECT_GE(first, 0) << "no button with hit-test code " << code;
        return POINT{(first + last) / 2, y};
    }
    void DragBy(POINT from, int dx, int dy) {
        Drag(from, POINT{from.x + dx, from.y + dy});
        Pump();
    }
    std::string OpenMenuAtCaption(char choose = 0) {
        MenuReader reader(choose);
        Click(Caption(), true);
        Pump(400);
        EXPECT_TRUE(reader.OwnerDrawn());
        return reader.Items();
    }

    static testsupport::AppServerLog* server_;
    static testsupport::ManagerControl* manager_;
    std::unique_ptr<testsupport::FormUnderTest> form_;
    RECT start_{};
};
testsupport::AppServerLog* FrameWindowTest::server_ = nullptr;
testsupport::ManagerControl* FrameWindowTest::manager_ = nullptr;

TEST_P(FrameWindowTest, DraggingTheCaptionSnapsAnEdgeAtFourPixelsAndNotAtFive) {
    const RECT work = Work();
    const int w = start_.right - start_.left, h = start_.bottom - start_.top;
    const struct {
        const char* edge;
        int left, top; // where the drag puts the window
        int snappedLeft, snappedTop;
    } cases[] = {
        {"left 4 in", work.left + 4, work.top + 300, work.left, work.top + 300},
        {"left 4 out", work.left - 4, work.top + 300, work.left, work.top + 300},
        {"left 5 in", work.left + 5, work.top + 300, work.left + 5, work.top + 300},
        {"top 4 out", work.left + 300, work.top - 4, work.left + 300, work.top},
        {"top 5 in", work.left + 300, work.top + 5, work.left + 300, work.top + 5},
        {"right 4 in", work.right - w - 4, work.top + 300, work.right - w, work.top + 300},
        {"right 5 out", work.right - w + 5, work.top + 300, work.right - w + 5, work.top + 300},
        {"bottom 4 out", work.left + 300, work.bottom - h + 4, work.left + 300, work.bottom - h},
        {"bottom 5 in", work.left + 300, work.bottom - h - 5, work.left + 300, work.bottom - h - 5},
    };
    int grip = 100;
    for (const auto& c : cases) {
        RECT before = Bounds();
        // Each drag takes the caption elsewhere than the last one let go of
        // it, or the two presses would make a double-click.
        grip = grip == 100 ? 150 : 100;
        DragBy(Caption(grip), c.left - before.left, c.top - before.top);
        RECT after = Bounds();
        EXPECT_EQ(Show(after),
                  Show(RECT{c.snappedLeft, c.snappedTop, c.snappedLeft + w, c.snappedTop + h}))
            << c.edge;
    }
}

TEST_P(FrameWindowTest, MaximiseFillsTheWorkAreaWhereDragsMoveAndSizeNothing) {
    Click(Button(HTMAXBUTTON));
    Pump();
    EXPECT_EQ(Show(Bounds()), Show(Work()));
    DragBy(Caption(), 150, 200);
    EXPECT_EQ(Show(Bounds()), Show(Work())) << "the caption dragged";
    RECT b = Bounds();
    DragBy(POINT{b.left + 1, (b.top + b.bottom) / 2}, 100, 0);
    EXPECT_EQ(Show(Bounds()), Show(Work())) << "the left edge dragged";
    Click(Button(HTMAXBUTTON)); // now the restore button
    Pump();
    EXPECT_EQ(Show(Bounds()), Show(start_));
}

TEST_P(FrameWindowTest, RollUpLeavesTheFrameAndACaptionDoubleClickGivesTheHeightBack) {
    Click(Button(HTOBJECT));
    Pump();
    RECT rolled = Bounds();
    EXPECT_EQ(Show(rolled),
              Show(RECT{start_.left, start_.top, start_.right, start_.top + FrameHeight()}));
    RECT client;
    GetClientRect(Window(), &client);
    EXPECT_EQ(client.bottom, 0);
    Click(Caption(), false, 2);
    Pump();
    EXPECT_EQ(Show(Bounds()), Show(start_));
}

TEST_P(FrameWindowTest, SystemMenuReadsAsTheStateGivesInEachOfTheFourStates) {
    EXPECT_EQ(OpenMenuAtCaption(), "Mi&nimize|Ma&ximize|Ro&llUp|-|&Close\tAlt+F4") << "normal";
    Click(Button(HTMAXBUTTON));
    Pump();
    EXPECT_EQ(OpenMenuAtCaption(), "Mi&nimize|&Restore|Ro&llUp|-|&Close\tAlt+F4") << "maximised";
    Click(Button(HTOBJECT));
    Pump();
    {
        // The system-menu button opens the same menu on the left press.
        MenuReader reader;
        Click(Button(HTSYSMENU));
        Pump(400);
        EXPECT_EQ(reader.Items(), "Mi&nimize|&Restore|-|&Close\tAlt+F4") << "rolled up, maximised";
    }
    Click(Button(HTOBJECT)); // rolls down, still maximised
    Pump();
    EXPECT_EQ(Show(Bounds()), Show(Work()));
    Click(Button(HTMAXBUTTON));
    Pump();
    Click(Button(HTOBJECT));
    Pump();
    EXPECT_EQ(OpenMenuAtCaption(), "Mi&nimize|Ma&ximize|&Restore|-|&Close\tAlt+F4")
        << "rolled up from normal";
    // "&Restore" by its access letter rolls the window down.
    OpenMenuAtCaption('R');
    EXPECT_EQ(Show(Bounds()), Show(start_));
}

// A form that is not the main form hides on its close (the program's end
// on closing its main window: StartupTest).
TEST_P(FrameWindowTest, CloseChosenByItsAccessLetterClosesTheWindow) {
    OpenMenuAtCaption('C');
    EXPECT_TRUE(form_->PumpUntil([this] { return !IsWindowVisible(Window()); }, 2000));
}

TEST_P(FrameWindowTest, TheCloseButtonClosesTheWindow) {
    Click(Button(HTCLOSE));
    EXPECT_TRUE(form_->PumpUntil([this] { return !IsWindowVisible(Window()); }, 2000));
}

TEST_P(FrameWindowTest, AltSpaceAndF10OpenNoMenuButAltF4Closes) {
    MenuReader reader;
    testsupport::Key(VK_SPACE, true);
    Pump(300);
    testsupport::Key(VK_F10);
    Pump(300);
    EXPECT_EQ(reader.Items(), "");
    EXPECT_TRUE(IsWindowVisible(Window()));
    testsupport::Key(VK_F4, true);
    EXPECT_TRUE(form_->PumpUntil([this] { return !IsWindowVisible(Window()); }, 2000));
}

TEST_P(FrameWindowTest, MinimiseMakesTheApplicationIconicAndRestoreBringsTheStateBack) {
    Click(Button(HTMAXBUTTON));
    Pump();
    Click(Button(HTMINBUTTON));
    Pump();
    HWND application = form_->App().Handle();
    EXPECT_TRUE(IsIconic(application));
    EXPECT_FALSE(IsWindowVisible(Window()));
    PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(form_->PumpUntil([this] { return IsWindowVisible(Window()) != 0; }, 2000));
    EXPECT_FALSE(IsIconic(application));
    EXPECT_EQ(Show(Bounds()), Show(Work())) << "still maximised";
    DragBy(Caption(), 100, 100);
    EXPECT_EQ(Show(Bounds()), Show(Work())) << "and still immovable";
}

// The skin on screen: the caption's active and inactive pictures, and the
// close button's hover picture under the mouse (colours of make-pictures.py).
class SkinnedFrameWindowTest : public FrameWindowTest {};

TEST_P(SkinnedFrameWindowTest, TheSkinShowsActiveInactiveAndHoverPictures) {
    auto pixel = [this](POINT inWindow) {
        HDC dc = GetWindowDC(Window());
        COLORREF c = GetPixel(dc, inWindow.x, inWindow.y);
        ReleaseDC(Window(), dc);
        return c;
    };
    const POINT caption{150, 20};
    RECT b = Bounds();
    const POINT away{b.left + 150, b.bottom + 50};
    testsupport::MouseTo(away);
    EXPECT_TRUE(form_->PumpUntil([&] { return pixel(caption) == RGB(0x2C, 0x4A, 0x63); }, 2000))
        << "active";

    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 600, 100, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    EXPECT_TRUE(form_->PumpUntil([&] { return pixel(caption) == RGB(0xDD, 0xE2, 0xE7); }, 2000))
        << "inactive";
    DestroyWindow(other);
    SetForegroundWindow(Window());
    EXPECT_TRUE(form_->PumpUntil([&] { return pixel(caption) == RGB(0x2C, 0x4A, 0x63); }, 2000))
        << "active again";

    POINT close = Button(HTCLOSE);
    const POINT corner{close.x - b.left - 10, close.y - b.top - 6}; // inside the button's face
    const COLORREF normal = pixel(corner);
    testsupport::MouseTo(close);
    EXPECT_TRUE(form_->PumpUntil([&] { return pixel(corner) == RGB(0xC2, 0x4E, 0x4E); }, 2000))
        << "hover";
    testsupport::MouseTo(away);
    EXPECT_TRUE(form_->PumpUntil([&] { return pixel(corner) == normal; }, 2000)) << "left";
}

INSTANTIATE_TEST_SUITE_P(Looks, FrameWindowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Skinned" : "Plain";
                         });
// The plain look draws with the system's colours.
INSTANTIATE_TEST_SUITE_P(Looks, SkinnedFrameWindowTest, ::testing::Values(true),
                         [](const ::testing::TestParamInfo<bool>&) { return "Skinned"; });

} // namespace
