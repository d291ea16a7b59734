// The item of the conversation against the real Quendal.exe: naming it,
// changes (text shapes, empty texts, late and refused requests), the partner
// hanging up, the close command closing the link from inside OnChange, and
// the time of one notification-to-OnChange round trip.
#include "lib/dde/DdeClientConv.h"
#include "lib/dde/DdeClientItem.h"
#include "lib/forms/Exceptions.h"
#include "lib/forms/WinApi.h"
#include "tests/win/support/ManagerControl.h"
#include "tools/probe/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using dde::TDdeClientConv;
using dde::TDdeClientItem;
using testsupport::ManagerControl;
using testsupport::PumpMessagesFor;
using testsupport::PumpMessagesUntil;
using Lines = std::vector<std::string>;

namespace {

constexpr char kItem[] = "DdeServerSaleItem1";
constexpr int kArriveMs = 3000; // a change that must arrive
constexpr int kSilenceMs = 500; // a round trip takes a few ms; ample for one that must not

// The size is passed along because a std::string built from a bare pointer would stop at the first
// NUL, and these texts carry NULs of their own.
std::string Bytes(const char* data, std::size_t size) {
    return std::string(data, size);
}
// Drops the NUL that the language appends to a literal but keeps the ones written out:
// "close\r\n\0" has a sizeof of 9 and gives 8 bytes, the count the partner then logs. It needs a
// literal, since for a pointer sizeof would give the size of the pointer.
#define BYTES(literal) Bytes(literal, sizeof(literal) - 1)

// Copies the texts, so that a recorded change stays as it was when the next one refills the list.
Lines LinesOf(const forms::TStringList& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

// A test begins with Quendal running, the link open and the item attached but unnamed; it names
// the item itself, because naming already fires OnChange twice. The handler records the lines and
// the name before it runs the test's own onChange, so the entry in changes is there even if that
// hook throws or closes the link.
class DdeItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.Start());
        conv.SetLinkInfo("Quendal", "DdeServerSale");
        conv.OnClose = [this](forms::TComponent*) { ++closed; };
        // A fatal failure here makes gtest skip the test body, so the tests can count on an open
        // conversation.
        ASSERT_TRUE(conv.OpenLink()) << testing::PrintToString(manager.LogLines());
        item.SetDdeConv(&conv);
        item.OnChange = [this](forms::TComponent*) {
            changes.push_back(LinesOf(item.Lines));
            itemNames.push_back(item.DdeItem());
            // Unset unless a test needs it, and calling an empty std::function would throw
            // std::bad_function_call.
            if (onChange)
                onChange();
        };
    }

    // Sets the partner's item and waits for the change it brings.
    bool SetAndWait(const std::string& bytes) {
        // Counted before the item is set, so a change that comes in during SetItem is not missed.
        // The wait ends at the first new change; a test that must rule out a second one calls
        // NoChangeFor afterwards.
        const std::size_t before = changes.size();
        if (!manager.SetItem(bytes))
            return false;
        return PumpMessagesUntil([&] { return changes.size() > before; }, kArriveMs);
    }

    // Pumps for the whole span. Without pumping, a notification would lie undelivered in the queue
    // and the silence would prove nothing.
    bool NoChangeFor(int ms) {
        const std::size_t before = changes.size();
        PumpMessagesFor(ms);
        return changes.size() == before;
    }

    // Runs from the first match to the end of the log. If the line is not there the result is
    // empty, so a comparison with expected lines fails.
    std::vector<std::string> LogSince(const std::string& first) const {
        auto log = manager.LogLines();
        auto it = std::find(log.begin(), log.end(), first);
        return std::vector<std::string>(it, log.end());
    }

    // Members are destroyed from last to first: the item goes before the conversation it was
    // attached to, and the control of the partner goes after both.
    ManagerControl manager;
    TDdeClientConv conv;
    TDdeClientItem item{nullptr};
    std::vector<Lines> changes;
    std::vector<std::string> itemNames;
    std::function<void()> onChange;
    int closed = 0;
};

// No messages are pumped here between SetDdeItem and the checks, so both changes must come from
// within the call: first the emptied list, then the requested text. The "close" added beforehand
// may show up in neither, or a handler that closes the link on that text would act on a stored
// one.
TEST_F(DdeItemTest, NamingDeliversTheCurrentTextInsideTheSettingAndNeverStoredLines) {
    ASSERT_TRUE(manager.SetItem(BYTES("C001\r\nB123\r\n\0")));
    item.Lines.Add("close"); // as a window description might store it
    item.SetDdeItem(kItem);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(Lines{}, changes[0]);
    EXPECT_EQ((Lines{"C001", "B123"}), changes[1]);
    EXPECT_EQ(kItem, itemNames[1]);
    EXPECT_EQ(kItem, item.DdeItem());
    EXPECT_EQ("C001", item.Text());
    const Lines log = manager.LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("advstart DdeServerSaleItem1", log[log.size() - 2]);
    EXPECT_EQ("request DdeServerSaleItem1", log.back());
}

// The partner's item gets a text first, so the two empty changes come from the failed advise and
// not from an empty item. The late case holds only while the client gives up waiting in less than
// 1300 ms.
TEST_F(DdeItemTest, RefusedOrLateAdviseLeavesTheItemUnnamedAndDeaf) {
    struct Case {
        const char* name;
        std::function<void(ManagerControl&)> misbehave;
    };
    const Case cases[] = {
        {"refused", [](ManagerControl& m) { m.RefuseNextAdvise(); }},
        {"late", [](ManagerControl& m) { m.DelayAnswers(1300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        ASSERT_TRUE(manager.SetItem(BYTES("C001\r\nB123\r\n\0")));
        c.misbehave(manager);
        item.SetDdeItem(kItem);
        EXPECT_EQ((std::vector<Lines>{{}, {}}), changes);
        EXPECT_EQ("", item.DdeItem());
        EXPECT_EQ(0, item.Lines.Count());
        manager.DelayAnswers(0);
        // Even where the partner took the link late, its notices reach no one.
        EXPECT_TRUE(NoChangeFor(600));
        ASSERT_TRUE(manager.SetItem(BYTES("C002\r\nB9\r\n\0")));
        EXPECT_TRUE(NoChangeFor(kSilenceMs));
        EXPECT_EQ(0, item.Lines.Count());
    }
}

// Looks to the owner just like a refused advise: two empty changes and an empty item name.
TEST_F(DdeItemTest, NamingWithoutConversationFiresTwiceWithNoLines) {
    conv.CloseLink();
    item.SetDdeItem(kItem);
    EXPECT_EQ((std::vector<Lines>{{}, {}}), changes);
    EXPECT_EQ("", item.DdeItem());
}

TEST_F(DdeItemTest, ChangesAreReadUpToTheFirstNulAndEmptyTextsKeepTheLines) {
    item.SetDdeItem(kItem); // the partner's item is still empty: no lines
    ASSERT_EQ((std::vector<Lines>{{}, {}}), changes);
    // The cases run in order on one item, and the second expects the lines the first one left. CR
    // LF ends one line, but LF CR ends two, so C5 LF CR B5 has an empty line in the middle.
    struct Case {
        std::string bytes;
        Lines expected;
    };
    const Case cases[] = {
        {BYTES("C1\r\nB1\r\n\0"), {"C1", "B1"}},
        {BYTES("\0"), {"C1", "B1"}},                   // empty text: OnChange with the lines before
        {BYTES("C2\r\nB2"), {"C2", "B2"}},             // no NUL: taken whole
        {BYTES("C3\r\nB3\0C4\r\nB4\0"), {"C3", "B3"}}, // after the NUL: never read
        {BYTES("C5\n\rB5\0"), {"C5", "", "B5"}},
        {BYTES("\r\nB6\0"), {"", "B6"}},
        {BYTES("\xA4\xA4\xA4\xE5\tX\r\n\xB1\xF8\r\n\0"), {"\xA4\xA4\xA4\xE5\tX", "\xB1\xF8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        ASSERT_TRUE(SetAndWait(c.bytes));
        EXPECT_EQ(c.expected, changes.back());
        EXPECT_TRUE(NoChangeFor(100)); // one notification, one OnChange
    }
}

TEST_F(DdeItemTest, LateOrRefusedRequestChangesNothingAndTheNextNotificationAsksAgain) {
    ASSERT_TRUE(manager.SetItem(BYTES("C1\r\nB1\r\n\0")));
    item.SetDdeItem(kItem);
    ASSERT_EQ(2u, changes.size());
    manager.DelayAnswers(1300);
    ASSERT_TRUE(manager.SetItem(BYTES("LATE\r\n\0")));
    // This waits 1500 ms, longer than the delay of 1300 ms, so the late answer falls inside the
    // silence being checked.
    EXPECT_TRUE(NoChangeFor(kSilenceMs + 1000)); // the late answer is dropped
    manager.DelayAnswers(0);
    manager.RefuseRequests(true);
    ASSERT_TRUE(manager.SetItem(BYTES("REFUSED\r\n\0")));
    // Shows that the client did ask and was turned down; otherwise the silence could just mean
    // that no notification had come.
    EXPECT_TRUE(manager.WaitForLogLine("request DdeServerSaleItem1 refused"));
    EXPECT_TRUE(NoChangeFor(300));
    EXPECT_EQ((Lines{"C1", "B1"}), LinesOf(item.Lines));
    manager.RefuseRequests(false);
    ASSERT_TRUE(SetAndWait(BYTES("C2\r\nB2\r\n\0")));
    EXPECT_EQ((Lines{"C2", "B2"}), changes.back());
}

TEST_F(DdeItemTest, CloseLinkInsideOnChangeDisconnectsWithoutAdviseStopAndNothingFollows) {
    item.SetDdeItem(kItem);
    // The link is closed while a change is still being delivered, so control returns from this
    // hook into an item whose conversation is already gone.
    onChange = [this] {
        if (item.Text() == "close")
            conv.CloseLink();
    };
    ASSERT_TRUE(SetAndWait(BYTES("close\r\n\0")));
    EXPECT_EQ(1, closed);
    EXPECT_FALSE(conv.Connected());
    EXPECT_EQ("", conv.DdeService());
    EXPECT_TRUE(manager.WaitForLogLine("disconnect"));
    const Lines session = LogSince("set 8 bytes");
    // Comparing the whole tail of the log, not just looking for "disconnect", also rules out an
    // advstop or a second request in between.
    EXPECT_EQ((Lines{"set 8 bytes", "request DdeServerSaleItem1", "disconnect"}), session);
    ASSERT_TRUE(manager.SetItem(BYTES("C1\r\nB1\r\n\0")));
    EXPECT_TRUE(NoChangeFor(kSilenceMs));
    EXPECT_EQ("close", item.Text());
}

TEST_F(DdeItemTest, WholeSessionAsThePartnerSeesIt) {
    ASSERT_TRUE(manager.SetItem(BYTES("C001\r\nB123\r\n\0")));
    item.SetDdeItem(kItem);
    ASSERT_TRUE(SetAndWait(BYTES("C002\r\nB456\r\n\0")));
    ASSERT_TRUE(SetAndWait(BYTES("C002\r\nB789\r\n\0")));
    conv.CloseLink();
    ASSERT_TRUE(manager.WaitForLogLine("disconnect"));
    const Lines log = manager.LogLines();
    for (const std::string& line : log)
        std::printf("quendal: %s\n", line.c_str());
    // The first set comes before the advise and so brings no request; the request after advstart
    // fetches its text. From then on one set leads to one request. The size is 4 + 2 + 4 + 2 + 1 =
    // 13 bytes, the NUL included.
    EXPECT_EQ((Lines{"start show=1", "service registered", "connect DdeServerSale codepage=1004",
                     "set 13 bytes", "advstart DdeServerSaleItem1", "request DdeServerSaleItem1",
                     "set 13 bytes", "request DdeServerSaleItem1", "set 13 bytes",
                     "request DdeServerSaleItem1", "disconnect"}),
              log);
    EXPECT_EQ((std::vector<Lines>{{}, {"C001", "B123"}, {"C002", "B456"}, {"C002", "B789"}}),
              changes);
}

TEST_F(DdeItemTest, ChangeArrivingWhileOnChangeDispatchesMessagesIsHandledAfterIt) {
    // OnChange waits in a message loop, as a COM call does; the next change
    // must not run inside it, or the older text would be applied last.
    item.SetDdeItem(kItem);
    // The depth has to be measured, because changes cannot show nesting: S0 is recorded before
    // this hook pumps, so the list would read S0, S1 even if the second change ran inside the
    // first.
    int depth = 0;
    int deepest = 0;
    onChange = [&] {
        deepest = std::max(deepest, ++depth);
        if (item.Text() == "S0") {
            manager.SetItem(BYTES("S1\r\n\0"));
            PumpMessagesFor(300);
        }
        --depth;
    };
    ASSERT_TRUE(manager.SetItem(BYTES("S0\r\n\0")));
    ASSERT_TRUE(PumpMessagesUntil([&] { return item.Text() == "S1"; }, kArriveMs));
    EXPECT_EQ(1, deepest);
    EXPECT_EQ((std::vector<Lines>{{}, {}, {"S0"}, {"S1"}}), changes);
}

TEST_F(DdeItemTest, ExceptionInOnChangeGoesToTheHandlerAndTheLinkGoesOn) {
    // Static, so that the handler below can reach it without a capture; cleared because it
    // outlives a single run of the test.
    static std::vector<std::string> caught;
    caught.clear();
    forms::SetExceptionHandler([](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            caught.push_back(x.what());
        }
    });
    item.SetDdeItem(kItem);
    onChange = [this] {
        if (item.Text() == "BOOM")
            throw forms::Exception("boom");
    };
    // SetAndWait still succeeds, because the change is recorded before the hook throws.
    ASSERT_TRUE(SetAndWait(BYTES("BOOM\r\n\0")));
    EXPECT_EQ(Lines{"boom"}, caught);
    ASSERT_TRUE(SetAndWait(BYTES("C1\r\n\0")));
    EXPECT_EQ(Lines{"C1"}, changes.back());
    forms::SetExceptionHandler(nullptr);
}

TEST_F(DdeItemTest, DestroyingItemThenConversationSendsNoAdviseStopAndFiresNoChange) {
    // An item of its own, since the fixture's member cannot be destroyed in the middle of a test.
    auto own = std::make_unique<TDdeClientItem>(nullptr);
    int fired = 0;
    own->SetDdeConv(&conv);
    own->OnChange = [&](forms::TComponent*) { ++fired; };
    own->SetDdeItem(kItem);
    ASSERT_EQ(2, fired);
    own.reset();
    // Set while the conversation is still open, so that a notification for the destroyed item
    // would be handled during the pumping that follows.
    ASSERT_TRUE(manager.SetItem(BYTES("C1\r\n\0")));
    PumpMessagesFor(300);
    conv.CloseLink();
    EXPECT_TRUE(manager.WaitForLogLine("disconnect"));
    const Lines log = manager.LogLines();
    EXPECT_EQ(0, std::count_if(log.begin(), log.end(),
                               [](const std::string& l) { return l.rfind("advstop", 0) == 0; }));
}

TEST_F(DdeItemTest, EveryOneOfFiftyChangesInARowArrives) {
    item.SetDdeItem(kItem);
    for (int i = 0; i < 50; ++i) {
        // The NUL is added as a counted string; appending the literal "\0" would add nothing, as
        // it reads as an empty C string.
        const std::string text = "C" + std::to_string(i) + "\r\nB\r\n" + std::string(1, '\0');
        ASSERT_TRUE(SetAndWait(text));
        ASSERT_EQ("C" + std::to_string(i), item.Text());
    }
}

// In a process of its own (tests/win/CMakeLists.txt): once a partner has
// ended a conversation, Wine's DDEML refuses another one with the same service
// and topic in the same process.
class DdeItemPartnerEndTest : public DdeItemTest {};

// Unlike CloseLink, an end made by the partner leaves the names in place, and the item keeps its
// last lines. The single connect in the log shows that nothing tried to reopen the link.
TEST_F(DdeItemPartnerEndTest, PartnerEndingTheConversationStopsTheChangesForGood) {
    item.SetDdeItem(kItem);
    ASSERT_TRUE(SetAndWait(BYTES("C1\r\nB1\r\n\0")));
    ASSERT_TRUE(manager.EndConversations());
    ASSERT_TRUE(PumpMessagesUntil([&] { return closed == 1; }, kArriveMs));
    EXPECT_FALSE(conv.Connected());
    EXPECT_EQ(kItem, item.DdeItem());
    EXPECT_EQ((Lines{"C1", "B1"}), LinesOf(item.Lines));
    ASSERT_TRUE(manager.SetItem(BYTES("C2\r\nB2\r\n\0")));
    EXPECT_TRUE(NoChangeFor(kSilenceMs));
    const Lines log = manager.LogLines();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "connect DdeServerSale codepage=1004"));
}

} // namespace
