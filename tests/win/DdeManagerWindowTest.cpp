// Quendal's own clerk window, driven from outside as a clerk would: it shows
// as it was launched, and "Send" or Enter sets the item that the DDE client
// then receives.
#include "lib/dde/DdeClientConv.h"
#include "lib/dde/DdeClientItem.h"
#include "lib/forms/WinApi.h"
#include "tests/win/support/ManagerControl.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/WindowProbe.h"

#include <gtest/gtest.h>

using testsupport::ManagerControl;

namespace {
constexpr char kClerkClass[] = "QuendalClerk";
}

// Each pass has a ManagerControl and a Quendal of its own, so the first log line belongs to that
// launch: "start show=1", then "start show=7".
TEST(DdeManagerWindowTest, ShowsAsItWasLaunched) {
    const struct {
        int showMode;
        bool iconic;
    } cases[] = {{SW_SHOWNORMAL, false}, {SW_SHOWMINNOACTIVE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showMode);
        ManagerControl manager;
        ASSERT_TRUE(manager.Start(c.showMode));
        HWND clerk = testsupport::FindTopWindow(kClerkClass, nullptr, manager.Program().Id(), 3000);
        ASSERT_NE(nullptr, clerk);
        EXPECT_TRUE(IsWindowVisible(clerk));
        // A minimised window still counts as visible for Windows, so the check above holds in both
        // cases and only this one tells them apart.
        EXPECT_EQ(c.iconic, IsIconic(clerk) != 0);
        EXPECT_EQ("start show=" + std::to_string(c.showMode), manager.LogLines().at(0));
    }
}

// The first edit supplies line one of the item and the second edit line two. Naming the item
// accounts for two changes, so the button brings the third and Enter the fourth.
TEST(DdeManagerWindowTest, SendButtonAndEnterSetTheItemAsTwoLinesEndedByNul) {
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    HWND clerk = testsupport::FindTopWindow(kClerkClass, nullptr, manager.Program().Id(), 3000);
    ASSERT_NE(nullptr, clerk);
    const auto edits = testsupport::FindDescendants(clerk, "Edit");
    const auto buttons = testsupport::FindDescendants(clerk, "Button");
    ASSERT_EQ(2u, edits.size());
    ASSERT_EQ(1u, buttons.size());

    dde::TDdeClientConv conv;
    conv.SetLinkInfo("Quendal", "DdeServerSale");
    ASSERT_TRUE(conv.OpenLink());
    dde::TDdeClientItem item;
    item.SetDdeConv(&conv);
    std::vector<std::vector<std::string>> changes;
    item.OnChange = [&](forms::TComponent*) {
        std::vector<std::string> lines;
        for (int i = 0; i < item.Lines.Count(); ++i)
            lines.push_back(item.Lines.Strings(i));
        changes.push_back(lines);
    };
    item.SetDdeItem("DdeServerSaleItem1");
    ASSERT_EQ(2u, changes.size());

    testsupport::SetControlText(edits[0], "C100");
    testsupport::SetControlText(edits[1], "4710001");
    // Sent, so the click has been handled when the call returns; the notification still reaches
    // this thread as a message, hence the pumping.
    SendMessageA(buttons[0], BM_CLICK, 0, 0);
    ASSERT_TRUE(testsupport::PumpMessagesUntil([&] { return changes.size() == 3; }, 3000));
    EXPECT_EQ((std::vector<std::string>{"C100", "4710001"}), changes.back());
    EXPECT_TRUE(manager.WaitForLogLine("set 16 bytes")); // C100 CR LF 4710001 CR LF NUL

    // The last byte, 0x58, is a plain X in ASCII but the second half of a character here, and it
    // must arrive unchanged. The first edit is left alone, so C100 is expected again.
    testsupport::SetControlText(edits[1], "\xB1\xF8\xBD\x58"); // bytes in code page 950
    // Posted rather than sent, so the key passes through Quendal's message loop as a real key
    // press does.
    PostMessageA(edits[1], WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(testsupport::PumpMessagesUntil([&] { return changes.size() == 4; }, 3000));
    EXPECT_EQ((std::vector<std::string>{"C100", "\xB1\xF8\xBD\x58"}), changes.back());
}

// In a process of its own (tests/win/CMakeLists.txt): after a partner has
// ended a conversation, Wine's DDEML refuses another one with the same service
// and topic in the same process.
TEST(DdeManagerWindowPartnerEndTest, ClosingTheClerkWindowEndsQuendalAndTheConversation) {
    // The window is closed from outside, and Quendal has to end by itself with exit code 0. The
    // client learns of it through OnClose.
    ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    HWND clerk = testsupport::FindTopWindow(kClerkClass, nullptr, manager.Program().Id(), 3000);
    ASSERT_NE(nullptr, clerk);
    dde::TDdeClientConv conv;
    conv.SetLinkInfo("Quendal", "DdeServerSale");
    int closed = 0;
    conv.OnClose = [&](forms::TComponent*) { ++closed; };
    ASSERT_TRUE(conv.OpenLink());
    PostMessageA(clerk, WM_CLOSE, 0, 0);
    EXPECT_TRUE(manager.Program().Wait(3000));
    EXPECT_EQ(0u, manager.Program().ExitCode());
    // The end of the conversation reaches the client through messages, so it is awaited by pumping
    // even though the process has already ended.
    EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return closed == 1; }, 3000));
    EXPECT_FALSE(conv.Connected());
    // The service name stays because the partner ended the conversation; after CloseLink it would
    // be empty.
    EXPECT_EQ("Quendal", conv.DdeService());
    EXPECT_EQ("exit", manager.LogLines().back());
}
