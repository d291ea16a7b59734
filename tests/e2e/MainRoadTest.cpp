// The real Dravelin.exe on its main road, watched from outside: the customer
// Quendal.exe announces shows with its name and barcode, Enter in the barcode
// field fills the tree with what KestroCom.exe answers, "close" announced ends
// the program with exit code 0, also when it is already there at the first
// show. Prints both partners' logs of the whole session.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/forms/WinApi.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/DravelinProgram.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/ServerCalls.h"
#include "tests/win/support/TestPaths.h"
#include "tools/probe/CodePageText.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/Process.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::Ansi;
using testsupport::ControlText;

// As the manager application writes its item: CF_TEXT, ending in a NUL.
std::string ItemText(const std::string& code, const std::string& barcode) {
    return code + "\r\n" + barcode + "\r\n" + std::string(1, '\0');
}

class MainRoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager_.Start()); }
    void TearDown() override {
        if (program_.Valid() && program_.IsRunning())
            program_.Terminate();
    }

    // Starts Dravelin.exe and waits for its window to show; finds its fields
    // (top to bottom: code, name, barcode) and its tree.
    bool StartAndFindWindow() {
        form_ = testsupport::StartDravelin(program_);
        if (!form_)
            return false;
        fields_ = testsupport::FindDescendants(form_, "Edit");
        std::sort(fields_.begin(), fields_.end(), [](HWND a, HWND b) {
            return testsupport::RectIn(a).top < testsupport::RectIn(b).top;
        });
        std::vector<HWND> trees = testsupport::FindDescendants(form_, "SysTreeView32");
        tree_ = trees.empty() ? nullptr : trees[0];
        return fields_.size() == 3 && tree_;
    }
    std::vector<std::string> Fields() const {
        std::vector<std::string> texts;
        for (HWND field : fields_)
            texts.push_back(ControlText(field));
        return texts;
    }
    bool EndsWithCodeZero() { return program_.Wait(10000) && program_.ExitCode() == 0; }
    void PrintLogs() {
        std::printf("-- Quendal's log\n");
        for (const std::string& line : manager_.LogLines())
            std::printf("%s\n", line.c_str());
        std::printf("-- KestroCom's log\n");
        for (const std::string& line : server_.Lines())
            std::printf("%s\n", line.c_str());
    }

    testsupport::AppServerLog server_;
    testsupport::ManagerControl manager_;
    testsupport::Process program_;
    HWND form_ = nullptr;
    HWND tree_ = nullptr;
    std::vector<HWND> fields_;
};

TEST_F(MainRoadTest, FollowsTheManagerFillsTheTreeOnEnterAndEndsOnClose) {
    ASSERT_TRUE(manager_.SetItem(ItemText("C0001", "4710063021012")));
    ASSERT_TRUE(StartAndFindWindow());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"C0001", Ansi("台北永豐商行"), "4710063021012"}))
        << "shown at once with the manager's text";

    // The fields follow each announcement.
    const struct {
        const char* code;
        const char* name;
        const char* barcode;
    } customers[] = {{"C0003", "高雄海港餐廳", "4710088410114"},
                     {"C0002", "新竹大同五金行", "4710063021012"},
                     {"C0005", "台中文昌文具", "4710175560012"},
                     {"C0001", "台北永豐商行", "4710063021012"}};
    for (const auto& c : customers) {
        const std::vector<std::string> expected = {c.code, Ansi(c.name), c.barcode};
        ASSERT_TRUE(manager_.SetItem(ItemText(c.code, c.barcode)));
        EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return Fields() == expected; }, 5000))
            << c.code;
    }

    // Enter: the largest product set of the demo shop, two products of one barcode.
    const size_t queriesBefore = testsupport::ServerQueries(server_).size();
    auto lookupQueries = [&] {
        std::vector<testsupport::ServerCall> all = testsupport::ServerQueries(server_);
        return std::vector<testsupport::ServerCall>(
            all.begin() + static_cast<std::ptrdiff_t>(queriesBefore), all.end());
    };
    PostMessageA(fields_[2], WM_KEYDOWN, VK_RETURN, 1);
    size_t expectedNodes = 0;
    auto complete = [&] {
        // One product query, then one sale-line query per product row.
        std::vector<testsupport::ServerCall> queries = lookupQueries();
        if (queries.empty() || queries[0].Rows() < 0 ||
            queries.size() != 1 + static_cast<size_t>(queries[0].Rows()))
            return false;
        expectedNodes = 0;
        for (const auto& q : queries)
            expectedNodes += static_cast<size_t>(std::max(q.Rows(), 0));
        return testsupport::ReadTree(tree_).size() == expectedNodes;
    };
    ASSERT_TRUE(testsupport::PumpMessagesUntil(complete, 5000));
    std::printf("Enter to filled tree: %zu nodes\n", expectedNodes);

    std::vector<testsupport::TreeItem> tree = testsupport::ReadTree(tree_);
    std::vector<testsupport::ServerCall> queries = lookupQueries();
    ASSERT_EQ(queries.size(), 3u);
    // Top level: the product rows; under each, the rows of its own sale-line query.
    size_t at = 0;
    for (size_t product = 0; product < 2; ++product) {
        ASSERT_LT(at, tree.size());
        EXPECT_EQ(tree[at].level, 0);
        const char* id = product == 0 ? "P003         ," : "P003S        ,";
        EXPECT_EQ(tree[at].text.compare(0, 14, id), 0) << tree[at].text;
        EXPECT_NE(queries[1 + product].text.find(std::string("prod_id = '") +
                                                 (product == 0 ? "P003'" : "P003S'")),
                  std::string::npos);
        ++at;
        for (int line = 0; line < queries[1 + product].Rows(); ++line, ++at) {
            ASSERT_LT(at, tree.size());
            EXPECT_EQ(tree[at].level, 1) << tree[at].text;
        }
    }
    EXPECT_EQ(at, tree.size());
    for (const auto& item : tree)
        std::printf("%s%s\n", item.level ? "    " : "", testsupport::Utf8(item.text).c_str());

    ASSERT_TRUE(manager_.SetItem(ItemText("close", "4710063021012")));
    EXPECT_TRUE(EndsWithCodeZero());
    EXPECT_TRUE(manager_.WaitForLogLine("disconnect"));
    std::vector<std::string> managerLog = manager_.LogLines();
    EXPECT_EQ(std::count_if(managerLog.begin(), managerLog.end(),
                            [](const std::string& l) { return l.rfind("advstop", 0) == 0; }),
              0);
    EXPECT_TRUE(testsupport::AppServerLog::WaitForServerExit()) << "the server object was released";
    PrintLogs();
}

// The close command already on the item when the window first shows: the
// show handler's first fetch starts the shutdown; no name is looked up.
TEST_F(MainRoadTest, CloseAnnouncedBeforeTheFirstShowEndsTheProgramWithCodeZero) {
    ASSERT_TRUE(manager_.SetItem(std::string("close\r\n\0", 8)));
    ASSERT_TRUE(program_.Start(testpaths::Program("Dravelin.exe")));
    bool seenShown = false;
    testsupport::PumpMessagesUntil(
        [&] {
            HWND form = testsupport::FindTopWindow("TFormDravelin", nullptr, program_.Id(), 0);
            seenShown |= form && IsWindowVisible(form);
            return !program_.IsRunning();
        },
        testsupport::kDravelinStartMs);
    EXPECT_TRUE(EndsWithCodeZero());
    std::printf("window seen shown before the end: %s\n", seenShown ? "yes" : "no");
    const std::vector<std::string> managerLog = manager_.LogLines();
    auto at = [&](const std::string& line) {
        return std::find(managerLog.begin(), managerLog.end(), line) - managerLog.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(managerLog.size());
    EXPECT_LT(at("advstart DdeServerSaleItem1"), at("request DdeServerSaleItem1"));
    EXPECT_LT(at("request DdeServerSaleItem1"), at("disconnect"));
    EXPECT_LT(at("disconnect"), end);
    EXPECT_TRUE(testsupport::AppServerLog::WaitForServerExit());
    EXPECT_TRUE(server_.CallLines().empty()) << "no name query";
    PrintLogs();
}

} // namespace
