// The real Dravelin.exe started and stopped beside the real partners: the
// failed start without the server's class, the normal start and the ways to
// end it, the start-up show modes 7 and 3, and the end of a session.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/forms/WinApi.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/DravelinProgram.h"
#include "tests/win/support/KestroComRun.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/TestPaths.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/Process.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::FindTopWindow;
using testsupport::RunKestroCom;

// Compares whole lines, where AnyStartsWith is for lines whose tail varies.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Takes the server's class out of the registry for one test and puts it back
// on every way out of it.
class ServerUnregistered {
public:
    // A constructor cannot leave the test through an ASSERT, so the exit code is kept for the test
    // to check with ok().
    ServerUnregistered() { ok_ = RunKestroCom("/unregserver") == 0; }
    // Runs also when a failed ASSERT leaves the test early. It registers the class again even if
    // taking it out had failed.
    ~ServerUnregistered() {
        EXPECT_EQ(RunKestroCom("/regserver"), 0) << "re-registering KestroCom";
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager_.Start()); }

    // A test that stopped at a failed ASSERT may leave the program running, and it would then
    // still be there in the next test.
    void TearDown() override {
        if (program_.Valid() && program_.IsRunning())
            program_.Terminate();
    }

    // Starts Dravelin.exe with a show mode; true once it runs.
    bool StartProgram(int showMode = SW_SHOWNORMAL) {
        testsupport::PointerAside();
        return program_.Start(testpaths::Program("Dravelin.exe"), "", showMode);
    }
    HWND FindForm(int timeoutMs) {
        return FindTopWindow("TFormDravelin", nullptr, program_.Id(), timeoutMs);
    }
    HWND FindApplication(int timeoutMs) {
        return FindTopWindow("TApplication", nullptr, program_.Id(), timeoutMs);
    }
    HWND WaitVisibleForm() {
        return testsupport::WaitForVisibleWindow(program_, testsupport::kDravelinStartMs);
    }
    // The wait comes first because the exit code means something only once the process has ended;
    // a timeout counts as a failure.
    bool EndsWith(unsigned long code) {
        return program_.Wait(10000) && program_.ExitCode() == code;
    }
    // What the partners saw of an end after a running start.
    void ExpectPartnersSawACleanEnd() {
        // Waiting for the disconnect before the log is copied makes the next check meaningful: an
        // advise stop sent earlier is then already among the lines.
        EXPECT_TRUE(manager_.WaitForLogLine("disconnect"));
        std::vector<std::string> lines = manager_.LogLines();
        EXPECT_FALSE(AnyStartsWith(lines, "advstop")) << "no advise stop before the disconnect";
        for (const std::string& line : server_.CallLines())
            EXPECT_EQ(line.find("options=2"), std::string::npos) << "no reset request: " << line;
        std::vector<std::string> serverLines = server_.Lines();
        // Without this line, an empty server log would pass the check for reset requests above.
        EXPECT_TRUE(AnyStartsWith(serverLines, "CreateInstance"));
        EXPECT_TRUE(testsupport::AppServerLog::WaitForServerExit())
            << "the server object was released";
    }

    testsupport::AppServerLog server_;
    testsupport::ManagerControl manager_;
    testsupport::Process program_;
};

// Polls for the box and the window together, since a window that flashed up before the box would
// be gone by the time the box is found.
TEST_F(StartupTest, WithoutTheServerClassTheStartFailsBeforeAnyWindowShows) {
    // A server still running would answer the activation without the registry.
    ASSERT_TRUE(testsupport::AppServerLog::WaitForServerExit());
    ServerUnregistered unregistered;
    ASSERT_TRUE(unregistered.ok());
    ASSERT_TRUE(StartProgram());
    bool formSeen = false;
    testsupport::MessageBoxInfo box;
    testsupport::PumpMessagesUntil(
        [&] {
            // Looked at before the box in each round, so the round that finds the box still covers
            // the window.
            HWND form = FindForm(0);
            if (form && IsWindowVisible(form))
                formSeen = true;
            box = testsupport::FindMessageBox("Application Error", program_.Id(), 0);
            return box.box != nullptr;
        },
        testsupport::kDravelinStartMs);
    ASSERT_NE(box.box, nullptr) << "no failed-start box";
    std::printf("failed-start box: caption \"%s\", text \"%s\"\n", box.caption.c_str(),
                box.text.c_str());
    EXPECT_EQ(box.caption, "Application Error");
    const std::string head = "Exception EOleSysError in module Dravelin.exe at ";
    ASSERT_EQ(box.text.compare(0, head.size(), head), 0) << box.text;
    // The address differs from build to build, so only its form is checked: eight upper-case
    // hexadecimal digits. The text around it must match exactly; 80040154 is the COM error for a
    // class that is not registered.
    std::string offset = box.text.substr(head.size(), 8);
    EXPECT_EQ(offset.find_first_not_of("0123456789ABCDEF"), std::string::npos) << offset;
    EXPECT_EQ(box.text.substr(head.size() + 8), ".\r\nOLE error 80040154.\r\n");
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), nullptr) << "the box has no owner";
    EXPECT_FALSE(formSeen);
    // A hidden window would still be found here, so this proves more than formSeen does.
    EXPECT_EQ(FindForm(0), nullptr) << "the window was destroyed before the box";
    // The conversation opened at load was closed before the box showed.
    EXPECT_TRUE(Contains(manager_.LogLines(), "disconnect"));
    EXPECT_TRUE(manager_.IsRunning());

    // The process stays alive behind the box; only after it is dismissed can the exit code 1 be
    // read.
    testsupport::DismissMessageBox(box.box);
    EXPECT_TRUE(EndsWith(1));
}

TEST_F(StartupTest, ShowsTheWindowAndEndsWithCodeZeroOnEveryKindOfClose) {
    // Each entry acts on the window or on the application's window and returns at once; the loop
    // below waits for the end. In the Alt+F4 entry, bit 29 of the message parameter says that Alt
    // is held down. The functions return void because the ASSERT in the last one needs that.
    const struct {
        const char* how;
        void (*close)(HWND form, HWND application);
    } cases[] = {
        {"WM_CLOSE", [](HWND form, HWND) { PostMessageA(form, WM_CLOSE, 0, 0); }},
        {"system close", [](HWND form, HWND) { PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4",
         [](HWND form, HWND) { PostMessageA(form, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); }},
        {"task-bar entry",
         [](HWND, HWND application) { PostMessageA(application, WM_CLOSE, 0, 0); }},
        // The skinned frame's close button (the right-most), clicked.
        {"close button",
         [](HWND form, HWND) {
             RECT r;
             GetWindowRect(form, &r);
             // Asks the frame itself where its button is, walking left from the right edge along a
             // row 12 pixels below the top. The first column that answers HTCLOSE is the button's
             // right edge.
             for (int x = r.right - 1; x > r.left; --x)
                 if (SendMessageA(form, WM_NCHITTEST, 0, MAKELPARAM(x, r.top + 12)) == HTCLOSE) {
                     // Six pixels further left, so that the click lands inside the button and not
                     // on its edge.
                     testsupport::Click(POINT{x - 6, r.top + 12});
                     return;
                 }
             ADD_FAILURE() << "no close button";
         }},
        // "&Close" of the system menu, opened with a right click on the
        // caption and chosen by its access letter.
        {"&Close",
         [](HWND form, HWND) {
             RECT r;
             GetWindowRect(form, &r);
             testsupport::Click(POINT{r.left + 120, r.top + 12}, true);
             ASSERT_TRUE(testsupport::PumpMessagesUntil(
                 [] {
                     // #32768 is the window class of Windows menus. The letter must wait for the
                     // menu, or it would go to the window instead.
                     HWND menu = FindWindowA("#32768", nullptr);
                     return menu && IsWindowVisible(menu);
                 },
                 3000));
             testsupport::Key('C');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Drops the calls of the case before, so that the partner checks judge this run alone.
        server_.Clear();
        ASSERT_TRUE(StartProgram());
        HWND form = WaitVisibleForm();
        ASSERT_NE(form, nullptr);
        RECT r;
        GetWindowRect(form, &r);
        // The same corner as in StartupDpiTest: the position does not grow with the pixels per
        // inch, though the size does.
        EXPECT_EQ(r.left, 718);
        EXPECT_EQ(r.top, 1);
        EXPECT_FALSE(IsZoomed(form));
        // Closing only after the conversation is open makes the later disconnect line certain to
        // be due.
        EXPECT_TRUE(manager_.WaitForLogLine("connect DdeServerSale codepage=1004"));
        c.close(form, FindApplication(0));
        EXPECT_TRUE(EndsWith(0));
        ExpectPartnersSawACleanEnd();
        // Each case meets a freshly started manager, as the first one does through SetUp.
        ASSERT_TRUE(manager_.Quit());
        ASSERT_TRUE(manager_.Start());
    }
}

TEST_F(StartupTest, ShowModeSevenWaitsHiddenUntilTheApplicationIsRestored) {
    ASSERT_TRUE(StartProgram(SW_SHOWMINNOACTIVE));
    HWND application = FindApplication(testsupport::kDravelinStartMs);
    ASSERT_NE(application, nullptr);
    // Loaded all the same: the conversation and the server object exist.
    EXPECT_TRUE(manager_.WaitForLogLine("connect DdeServerSale codepage=1004"));
    // The server is a process of its own, so its start is waited for and not expected at once.
    EXPECT_TRUE(testsupport::PumpMessagesUntil(
        [] { return testsupport::AppServerLog::RunningServerId() != 0; }, 5000));
    HWND form = FindForm(5000);
    ASSERT_NE(form, nullptr);
    // Nothing announces that a window stays hidden, so the test gives a wrong show half a second
    // to happen.
    testsupport::PumpMessagesFor(500);
    EXPECT_FALSE(IsWindowVisible(form)) << "no window before the restore";
    EXPECT_TRUE(IsIconic(application));

    PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Comparing the handles shows that the restore reveals the window made at load and does not
    // create another.
    ASSERT_EQ(WaitVisibleForm(), form);
    EXPECT_FALSE(IsZoomed(form));
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndsWith(0));
}

TEST_F(StartupTest, ShowModeSevenThenTheTaskBarCloseEndsWithoutEverShowing) {
    ASSERT_TRUE(StartProgram(SW_SHOWMINNOACTIVE));
    HWND application = FindApplication(testsupport::kDravelinStartMs);
    ASSERT_NE(application, nullptr);
    // Makes sure the close meets a loaded program, whose partners then have an end to see.
    ASSERT_TRUE(manager_.WaitForLogLine("connect DdeServerSale codepage=1004"));
    HWND form = FindForm(5000);
    PostMessageA(application, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndsWith(0));
    EXPECT_FALSE(form && IsWindowVisible(form));
    ExpectPartnersSawACleanEnd();
}

// Maximised by the skinned frame, to the work area of the window's monitor
// (the window's own maximised state would cover the whole monitor).
TEST_F(StartupTest, ShowModeThreeShowsTheWindowMaximisedToTheWorkArea) {
    ASSERT_TRUE(StartProgram(SW_SHOWMAXIMIZED));
    HWND form = WaitVisibleForm();
    ASSERT_NE(form, nullptr);
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the size is set before the call.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_TRUE(EqualRect(&r, &monitor.rcWork))
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndsWith(0));
}

TEST_F(StartupTest, TheEndOfTheSessionEndsTheProgramAtOnce) {
    ASSERT_TRUE(StartProgram());
    HWND form = WaitVisibleForm();
    ASSERT_NE(form, nullptr);
    HWND application = FindApplication(0);
    DWORD_PTR answer = 0;
    // Sent and not posted, because the answer is needed. The timeout turns a hung program into a
    // failed test instead of a blocked one.
    ASSERT_TRUE(SendMessageTimeoutA(application, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000,
                                    &answer));
    EXPECT_EQ(answer, TRUE) << "the program never holds the log-off up";
    ASSERT_TRUE(
        SendMessageTimeoutA(form, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, TRUE);
    // TRUE means that the session really ends. Posting it avoids waiting for a reply from a
    // process that is about to exit.
    PostMessageA(application, WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(EndsWith(0));
    ExpectPartnersSawACleanEnd();
}

} // namespace
