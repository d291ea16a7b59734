// The window made in this process from its own description follows what the
// real Quendal.exe announces, looks names up on the real KestroCom.exe and
// ends on the close command, typed, pasted or announced. Assertions come from
// the window's controls, Quendal's log and the server's request log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/LookupTexts.h"
#include "tests/win/support/BoxWatcher.h"
#include "tests/win/support/TreeItemOps.h"
#include "tests/win/support/WindowWithPartners.h"
#include "tools/probe/CodePageText.h"

namespace {

using testsupport::Ansi;
using testsupport::ServerCall;
using testsupport::TreeItem;

const char kRequest[] = "request DdeServerSaleItem1";

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

class MainRoadLinkTest : public testsupport::WindowWithPartners {
public: // the close cases below reach these from plain functions
    std::vector<std::string> Fields() const {
        return {Field(Form().bsSkinEdit1), Field(Form().bsSkinEdit2), Field(Form().bsSkinEdit3)};
    }
    // A node of its own, so that a test sees whether the tree was emptied.
    void CloseAndExpectShutdown(void (*close)(MainRoadLinkTest& test), const char* code);
    void AddMarker() { Form().bsSkinTreeView1->Items.Add("marker"); }

    // Quendal announces `text`; returns once the window has handled it, that
    // is once it has asked Quendal for the text (the handling runs inside the
    // message that brings the answer).
    void Announce(const std::string& text) {
        const size_t before = Count(manager_->LogLines(), kRequest);
        ASSERT_TRUE(manager_->SetItem(text));
        ASSERT_TRUE(
            form_->PumpUntil([&] { return Count(manager_->LogLines(), kRequest) > before; }, 5000));
    }
    static std::vector<std::string> QueriesSent() {
        std::vector<std::string> texts;
        for (const ServerCall& call : testsupport::ServerQueries(*server_))
            texts.push_back(call.text);
        return texts;
    }
};

const std::string kName1 = Ansi("台北永豐商行");
const std::string kName2 = Ansi("新竹大同五金行");

// One window through a run of announcements. Before each, the tree holds
// nodes; a new customer code empties it, an unchanged one keeps it. Every
// handled text sends one name query with line 1 as received, and no lookup.
TEST_F(MainRoadLinkTest, TheFieldsFollowEveryAnnouncedText) {
    EXPECT_EQ(Fields(), (std::vector<std::string>{"C0001", kName1, "4710063021012"}))
        << "the manager's text arrived inside the show, before any notification";
    PressEnter();
    ASSERT_EQ(Tree().size(), 4u) << "the lookup filled the tree";

    const struct {
        const char* what;
        std::string text;
        std::string typedCode, typedBarcode; // typed into the fields first, unless empty
        std::vector<std::string> fields;
        bool treeKept;
    } steps[] = {
        {"same code, new barcode",
         "C0001\r\n4710088410114\r\n",
         "",
         "",
         {"C0001", kName1, "4710088410114"},
         true},
        {"empty text: the lines before, over what was typed",
         std::string(1, '\0'),
         "",
         "999",
         {"C0001", kName1, "4710088410114"},
         true},
        {"third line ignored",
         "C0001\r\n4710063021012\r\nthird\r\n",
         "",
         "",
         {"C0001", kName1, "4710063021012"},
         true},
        {"line 1 with a blank: no such customer",
         "C0006 \r\n4710063021012\r\n",
         "",
         "",
         {"C0006 ", "", "4710063021012"},
         false},
        {"one line: the barcode field keeps its text",
         "C0002",
         "",
         "",
         {"C0002", kName2, "4710063021012"},
         false},
        {"letter case differs",
         "c0002\n4710088410114",
         "",
         "",
         {"c0002", "", "4710088410114"},
         false},
        {"typed code replaced by the same text again",
         "c0002\n4710088410114",
         "C0003",
         "",
         {"c0002", "", "4710088410114"},
         false},
        {"a quote and an empty line 2",
         "LIN'S\r\n\r\n",
         "",
         "",
         {"LIN'S", Ansi("林氏雜貨店"), ""},
         false},
        {"empty line 1", "\r\n4710063021012\r\n", "", "", {"", "", "4710063021012"}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.typedCode.empty())
            testsupport::SetControlText(Form().bsSkinEdit1->Handle(), step.typedCode);
        if (!step.typedBarcode.empty())
            testsupport::SetControlText(Form().bsSkinEdit3->Handle(), step.typedBarcode);
        if (Tree().empty())
            AddMarker();
        const std::vector<TreeItem> treeBefore = Tree();
        const bool emptyText = step.text.empty() || step.text[0] == '\0';
        const std::string line1 = emptyText ? Field(Form().bsSkinEdit1) : step.fields[0];
        server_->Clear();
        testsupport::BoxWatcher boxes;
        Announce(step.text);
        EXPECT_EQ(Fields(), step.fields);
        EXPECT_EQ(Tree(), step.treeKept ? treeBefore : std::vector<TreeItem>{});
        EXPECT_EQ(QueriesSent(), std::vector<std::string>{CustomerNameStatement(line1)});
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

// The name query takes line 1 with its blanks; the lookup after it the code
// without them, as the server's request log shows.
TEST_F(MainRoadLinkTest, LineOneWithTrailingBlanksNamesWithThemAndLooksUpWithout) {
    Announce("C0006  \r\n4710063021012\r\n");
    EXPECT_EQ(Fields(), (std::vector<std::string>{"C0006  ", Ansi("陳記便當"), "4710063021012"}));
    PressEnter();
    std::vector<std::string> sent = QueriesSent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "SELECT CUST_NAME FROM CUSTOMER WHERE CUST_ID = 'C0006  '");
    EXPECT_NE(sent[1].find("\r\nWHERE CUST_ID = 'C0006'\r\n"), std::string::npos) << sent[1];
    for (size_t i = 2; i < sent.size(); ++i)
        EXPECT_NE(sent[i].find("\r\nAND CUST_ID = 'C0006'\r\n"), std::string::npos) << sent[i];
    // Two product nodes, each with the rows its sale-line query brought.
    std::vector<ServerCall> queries = testsupport::ServerQueries(*server_);
    size_t nodes = 2;
    for (size_t i = 2; i < queries.size(); ++i)
        nodes += static_cast<size_t>(queries[i].Rows());
    EXPECT_EQ(queries.size(), 4u);
    EXPECT_EQ(Tree().size(), nodes);
}

// The server fails the name query: one box; the customer code field shows
// the new code (its change handling has emptied the tree), the name and
// barcode fields the old ones. The link stays: the next text is followed.
TEST_F(MainRoadLinkTest, TheServerFailingDuringTheNameLookup) {
    AddMarker();
    // The fault switches are read when the server starts: let every object go.
    Form().DCOMConnection1->SetConnected(false);
    session_.reset();
    ASSERT_TRUE(testsupport::AppServerLog::WaitForServerExit());
    server_->SetFault("malformed");
    {
        testsupport::BoxWatcher boxes;
        Announce("C0002\r\n4710088410114\r\n");
        std::vector<testsupport::MessageBoxInfo> seen = boxes.Boxes();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, form_->App().Title);
        EXPECT_EQ(seen[0].text, "Invalid data packet.");
    }
    EXPECT_EQ(Fields(), (std::vector<std::string>{"C0002", kName1, "4710063021012"}));
    EXPECT_TRUE(Tree().empty());
    std::vector<ServerCall> queries = testsupport::ServerQueries(*server_);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].text, CustomerNameStatement("C0002"));
    EXPECT_NE(queries[0].outcome.find("fault=malformed"), std::string::npos) << queries[0].outcome;

    Form().DCOMConnection1->SetConnected(false);
    ASSERT_TRUE(testsupport::AppServerLog::WaitForServerExit());
    server_->SetFault("");
    testsupport::BoxWatcher boxes;
    Announce("C0003\r\n4710088410114\r\n");
    EXPECT_EQ(Fields(), (std::vector<std::string>{"C0003", Ansi("高雄海港餐廳"), "4710088410114"}));
    EXPECT_TRUE(boxes.Boxes().empty());
    KeepServerRunning();
}

void Paste(HWND edit, const std::string& text, bool overWholeText) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    SendMessageA(edit, EM_SETSEL, overWholeText ? 0 : -1, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
}

// Every way the close command reaches the customer code field starts the
// shutdown at once: the conversation ends (no advise stop first), the server
// object is let go, a quit request is posted; the window still shows, with
// its fields and tree as they were. Nothing announced afterwards arrives, and
// the lookup's own close test shuts down once more without a query or a box.
void MainRoadLinkTest::CloseAndExpectShutdown(void (*close)(MainRoadLinkTest& test),
                                              const char* code) {
    const size_t disconnectsBefore = Count(manager_->LogLines(), "disconnect");
    server_->Clear();
    testsupport::BoxWatcher boxes;
    close(*this);
    form_->PumpFor(100);

    EXPECT_TRUE(form_->QuitRequested());
    EXPECT_EQ(Fields(), (std::vector<std::string>{code, kName1, "4710063021012"}));
    EXPECT_EQ(Tree(), (std::vector<TreeItem>{{"marker", 0}})) << "the tree keeps its nodes";
    EXPECT_TRUE(IsWindowVisible(Form().Handle()));
    EXPECT_TRUE(manager_->WaitForLogLine("disconnect"));
    std::vector<std::string> managerLog = manager_->LogLines();
    EXPECT_EQ(Count(managerLog, "disconnect"), disconnectsBefore + 1);
    auto startsWith = [](const std::vector<std::string>& lines, const char* head) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    EXPECT_EQ(startsWith(managerLog, "advstop"), 0);
    EXPECT_TRUE(QueriesSent().empty()) << "no name query";
    EXPECT_EQ(startsWith(server_->Lines(), "Release -> object"), 1)
        << "the window's server object was let go";

    // Later announcements never arrive; the lookup only shuts down again.
    const size_t requests = Count(manager_->LogLines(), kRequest);
    ASSERT_TRUE(manager_->SetItem("C0003\r\n4710088410114\r\n"));
    form_->PumpFor(200);
    EXPECT_EQ(Count(manager_->LogLines(), kRequest), requests);
    PressEnter();
    form_->PumpFor(50); // takes the second quit request too
    EXPECT_EQ(Fields()[0], code);
    EXPECT_EQ(Tree().size(), 1u);
    EXPECT_TRUE(QueriesSent().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainRoadLinkTest, TheCloseCommandTypedOrPastedShutsDown) {
    const struct {
        const char* how;
        void (*close)(MainRoadLinkTest& test);
        const char* code; // the field's text after the close
    } ways[] = {
        {"typed letter by letter",
         [](MainRoadLinkTest& t) {
             HWND edit = t.Form().bsSkinEdit1->Handle();
             SendMessageA(edit, EM_SETSEL, 0, -1);
             SendMessageA(edit, WM_CLEAR, 0, 0);
             const std::string word = "close";
             for (size_t i = 0; i < word.size(); ++i) {
                 t.AddMarker();
                 PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(word[i]), 1);
                 t.form_->App().ProcessMessages();
                 if (i + 1 == word.size())
                     break;
                 EXPECT_TRUE(t.Tree().empty()) << "letter " << i + 1;
                 EXPECT_FALSE(t.form_->QuitRequested()) << "letter " << i + 1;
             }
         },
         "close"},
        {"pasted after the code, then over it",
         [](MainRoadLinkTest& t) {
             HWND edit = t.Form().bsSkinEdit1->Handle();
             t.AddMarker();
             Paste(edit, "  CLOSE  ", false);
             EXPECT_EQ(Field(t.Form().bsSkinEdit1), "C0001  CLOSE  ");
             EXPECT_TRUE(t.Tree().empty());
             EXPECT_FALSE(t.form_->QuitRequested());
             t.AddMarker();
             Paste(edit, "  CLOSE  ", true);
         },
         "  CLOSE  "},
    };
    bool first = true;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        if (!first)
            SetUp();
        first = false;
        CloseAndExpectShutdown(way.close, way.code);
        TearDown();
    }
}

// The shutdown runs inside the link's own change notification here.
TEST_F(MainRoadLinkTest, TheCloseCommandAnnouncedShutsDown) {
    CloseAndExpectShutdown(
        [](MainRoadLinkTest& t) {
            t.AddMarker();
            t.Announce("close\r\n4710088410114\r\n");
        },
        "close");
}

} // namespace
