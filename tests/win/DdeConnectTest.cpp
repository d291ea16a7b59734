// The conversation with the manager application: the connect when the window
// has loaded (partner running, started on demand, not yet serving, missing),
// CloseLink, and the close when the component is destroyed.
#include "lib/dde/DdeClientConv.h"
#include "lib/dde/ServiceApplication.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/TestPaths.h"
#include "tools/probe/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using dde::TDdeClientConv;
using testsupport::ManagerControl;

namespace {

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(0, prefix.size(), prefix) == 0;
    }));
}

struct Conversation {
    explicit Conversation(const std::string& serviceApplication) {
        conv.SetLinkInfo("Quendal", "DdeServerSale");
        conv.SetServiceApplication(serviceApplication);
        conv.OnOpen = [this](forms::TComponent*) { ++opened; };
        conv.OnClose = [this](forms::TComponent*) { ++closed; };
    }
    TDdeClientConv conv;
    int opened = 0;
    int closed = 0;
};

} // namespace

TEST(DdeConnectTest, PartnerRunningIsConnectedAndNothingStarted) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    Conversation c(testpaths::ManagerInstallPath());
    c.conv.Loaded();
    EXPECT_TRUE(c.conv.Connected());
    EXPECT_EQ(1, c.opened);
    EXPECT_EQ("Quendal", c.conv.DdeService());
    EXPECT_EQ("DdeServerSale", c.conv.DdeTopic());
    const auto log = manager.LogLines();
    // (Wine hands the server a context of its own making, code page 1004 for
    // an ANSI client, whatever the client passed; so this shows the connect,
    // not our context.)
    EXPECT_EQ(1, Count(log, "connect DdeServerSale codepage=1004"));
    EXPECT_EQ(1, CountStarting(log, "start ")); // only the one the test started
}

TEST(DdeConnectTest, ManualModeAndEmptyServiceDoNotConnectAtLoad) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    Conversation manual(testpaths::ManagerInstallPath());
    manual.conv.SetConnectMode(dde::ddeManual);
    manual.conv.Loaded();
    EXPECT_FALSE(manual.conv.Connected());
    EXPECT_EQ("Quendal", manual.conv.DdeService()); // untouched: no attempt was made
    Conversation empty(testpaths::ManagerInstallPath());
    empty.conv.SetDdeService("");
    empty.conv.Loaded();
    EXPECT_FALSE(empty.conv.Connected());
    EXPECT_EQ(0, CountStarting(manager.LogLines(), "connect"));
}

TEST(DdeConnectTest, PartnerNotRunningIsStartedMinimisedAndFoundByTheRetry) {
    ManagerControl manager; // ends any Quendal left running
    Conversation c(testpaths::ManagerInstallPath());
    c.conv.Loaded();
    EXPECT_TRUE(c.conv.Connected());
    EXPECT_EQ(1, c.opened);
    ASSERT_TRUE(manager.Attach());
    const auto log = manager.LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("start show=7", log[0]); // SW_SHOWMINNOACTIVE
    EXPECT_EQ("service registered", log[1]);
    EXPECT_EQ("connect DdeServerSale codepage=1004", log[2]);
}

TEST(DdeConnectTest, PartnerStartedButNotYetServingLeavesNoLinkAndEmptyNames) {
    ManagerControl manager;
    manager.ServeLate(1500);
    Conversation c(testpaths::ManagerInstallPath());
    c.conv.Loaded();
    EXPECT_FALSE(c.conv.Connected());
    EXPECT_EQ(0, c.opened);
    EXPECT_EQ("", c.conv.DdeService());
    EXPECT_EQ("", c.conv.DdeTopic());
    // It does serve later, but nobody tries again.
    ASSERT_TRUE(manager.Attach());
    EXPECT_TRUE(manager.WaitForLogLine("service registered", 5000));
    EXPECT_FALSE(c.conv.OpenLink());
    EXPECT_EQ(0, CountStarting(manager.LogLines(), "connect"));
}

TEST(DdeConnectTest, MissingServiceApplicationMeansNoLinkNoStartAndEmptyNames) {
    ManagerControl manager;
    Conversation c("c:\\Kestro\\Missing\\Quendal.exe");
    c.conv.Loaded();
    EXPECT_FALSE(c.conv.Connected());
    EXPECT_EQ(0, c.opened);
    EXPECT_EQ("", c.conv.DdeService());
    EXPECT_EQ("", c.conv.DdeTopic());
    EXPECT_FALSE(manager.Attach(200));
    EXPECT_TRUE(manager.LogLines().empty());
}

TEST(DdeConnectTest, StartResultIs32OrMoreElseAnErrorBelow32) {
    ManagerControl manager;
    EXPECT_EQ(2u, dde::StartServiceApplication("c:\\Kestro\\Missing.exe"));
    EXPECT_EQ(3u, dde::StartServiceApplication("c:\\Kestro\\Missing\\Quendal.exe"));
    EXPECT_GE(dde::StartServiceApplication(testpaths::Program("Quendal.exe")), 32u);
    // It returned only once Quendal waited for input, so it is serving already.
    ASSERT_TRUE(manager.Attach(0));
    EXPECT_EQ(1, Count(manager.LogLines(), "service registered"));
}

TEST(DdeConnectTest, CloseLinkFiresOnCloseDisconnectsWithoutAdviseStopAndEmptiesNames) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    Conversation c("");
    ASSERT_TRUE(c.conv.OpenLink());
    c.conv.CloseLink();
    EXPECT_FALSE(c.conv.Connected());
    EXPECT_EQ(1, c.closed);
    EXPECT_EQ("", c.conv.DdeService());
    EXPECT_EQ("", c.conv.DdeTopic());
    EXPECT_TRUE(manager.WaitForLogLine("disconnect"));
    EXPECT_EQ(0, CountStarting(manager.LogLines(), "advstop"));
    // Once more, with no conversation: nothing fires, the names stay empty.
    c.conv.CloseLink();
    EXPECT_EQ(1, c.closed);
    EXPECT_FALSE(c.conv.OpenLink());
}

TEST(DdeConnectTest, DestroyingTheComponentClosesTheConversation) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    int closed = 0;
    {
        auto c = std::make_unique<Conversation>("");
        ASSERT_TRUE(c->conv.OpenLink());
        c->conv.OnClose = [&closed](forms::TComponent*) { ++closed; };
    }
    EXPECT_EQ(1, closed);
    EXPECT_TRUE(manager.WaitForLogLine("disconnect"));
}

// In a process of its own (tests/win/CMakeLists.txt): once a partner has
// ended a conversation, Wine's DDEML refuses another one with the same service
// and topic in the same process.
TEST(DdeConnectPartnerEndTest, PartnerEndingTheConversationFiresOnCloseAndKeepsTheNames) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    Conversation c("");
    ASSERT_TRUE(c.conv.OpenLink());
    ASSERT_TRUE(manager.EndConversations());
    EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return c.closed == 1; }, 3000))
        << testing::PrintToString(manager.LogLines());
    EXPECT_FALSE(c.conv.Connected());
    EXPECT_EQ("Quendal", c.conv.DdeService());
    testsupport::PumpMessagesFor(200);
    EXPECT_EQ(1, c.closed);
    EXPECT_EQ(1, CountStarting(manager.LogLines(), "connect")); // never reopened
}
