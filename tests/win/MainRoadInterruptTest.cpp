// What arrives while the window waits on a slow server (every call of the
// real KestroCom.exe delayed): an announcement from the real Quendal.exe, the
// customer code set from another thread by WM_SETTEXT, a second Enter. Every
// server call dispatches messages while it waits, so each of these reaches
// the window in the middle of a five-product lookup (or of a name lookup).
// Checked from the server's request log, the window's fields and its tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/LookupTexts.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/BoxWatcher.h"
#include "tests/win/support/FormUnderTest.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/ServerCalls.h"
#include "tests/win/support/TreeItemOps.h"
#include "tools/probe/CodePageText.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::Ansi;
using testsupport::ServerCall;
using testsupport::TreeItem;

const char kServerClass[] = "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";
const char kFive[] = "9900000000055"; // five products, put in by the test
const int kDelayMs = 300;
const std::string kName1 = Ansi("台北永豐商行");
const std::string kName2 = Ansi("新竹大同五金行");

std::string Shown(const ServerCall& call) {
    std::string provider = call.provider == "DataSetProvider3"   ? "P3"
                           : call.provider == "DataSetProvider2" ? "P2"
                                                                 : call.provider;
    return call.IsReset() ? "reset " + provider : provider + " " + call.text;
}

size_t CountStarting(const std::vector<std::string>& lines, const char* head) {
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

// Does `act` from a thread of its own halfway through the server's delay of
// the call after the first `calls` data requests in its log: each line is
// written as the server answers, so the window then waits on the next call.
class Midway {
public:
    Midway(const testsupport::AppServerLog& log, size_t calls, std::function<void()> act)
        : thread_([this, &log, calls, act = std::move(act)] {
              for (int waited = 0; waited < 20000; waited += 5) {
                  if (log.CallLines().size() >= calls) {
                      Sleep(kDelayMs / 2);
                      act();
                      acted_ = true;
                      return;
                  }
                  Sleep(5);
              }
          }) {}
    ~Midway() { Join(); }
    Midway(const Midway&) = delete;
    Midway& operator=(const Midway&) = delete;

    bool Join() {
        if (thread_.joinable())
            thread_.join();
        return acted_;
    }

private:
    std::atomic<bool> acted_{false};
    std::thread thread_;
};

class MainRoadInterruptTest : public ::testing::Test {
public: // the cases below reach the window from plain functions
    static void SetUpTestSuite() {
        CoInitialize(nullptr);
        server_ = new testsupport::AppServerLog;
        server_->SetDelayMs(kDelayMs);
        manager_ = new testsupport::ManagerControl;
        ASSERT_TRUE(manager_->Start());
        session_ = new testsupport::ServerSession(kServerClass);
        // Five products of one barcode, priced for two customers, each with
        // one to three sale lines to each of them.
        const std::string numbers =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) ";
        const std::string id = "'M' || (6 - i)";
        session_->Execute(numbers + "INSERT INTO PRODUCT SELECT " + id + ", 'Midway ' || i, '" +
                          kFive + "' FROM n");
        session_->Execute(numbers + "INSERT INTO DRAVELIN SELECT c, " + id +
                          ", i + 0.5 FROM n, (SELECT 'C0001' AS c UNION SELECT 'C0002')");
        session_->Execute(
            numbers + "INSERT INTO SAL_SUB SELECT '2025-0' || k || '-15 10:30:00', k, i, " + id +
            ", c FROM n, (SELECT 1 AS k UNION SELECT 2 UNION SELECT 3), "
            "(SELECT 'C0001' AS c UNION SELECT 'C0002') WHERE k <= i % 3 + 1");
    }
    static void TearDownTestSuite() {
        delete session_;
        delete manager_;
        delete server_;
        CoUninitialize();
    }

    // A new window, shown while Quendal's item holds C0001 and kFive.
    void NewWindow() {
        ASSERT_TRUE(manager_->SetItem(std::string("C0001\r\n") + kFive + "\r\n"));
        form_ = std::make_unique<testsupport::FormUnderTest>();
        form_->Form().Show();
        ASSERT_EQ(Fields(), (std::vector<std::string>{"C0001", kName1, kFive}));
        server_->Clear();
    }

    TFormDravelin& Form() const { return form_->Form(); }
    std::vector<std::string> Fields() const {
        return {testsupport::ControlText(Form().bsSkinEdit1->Handle()),
                testsupport::ControlText(Form().bsSkinEdit2->Handle()),
                testsupport::ControlText(Form().bsSkinEdit3->Handle())};
    }
    std::vector<TreeItem> Tree() const {
        return testsupport::ReadTree(Form().bsSkinTreeView1->Handle());
    }

    // One lookup of kFive for `customer` as the log shows it, and the tree it leaves.
    struct Lookup {
        std::vector<std::string> calls;
        std::vector<TreeItem> tree;
    };
    static Lookup LookupOf(const std::string& customer) {
        Lookup lookup;
        lookup.calls = {"reset P3", "P3 " + ProductStatement(customer, kFive)};
        for (const auto& row : session_->Rows(ProductStatement(customer, kFive))) {
            lookup.tree.push_back({ProductNodeText(row[0], row[1], row[2]), 0});
            const std::string statement =
                SaleLineStatement(ProductIdOfNode(lookup.tree.back().text), customer);
            lookup.calls.push_back("P2 " + statement);
            lookup.calls.push_back("reset P2");
            for (const auto& line : session_->Rows(statement, "DataSetProvider2"))
                lookup.tree.push_back({SaleLineNodeText(line[0], line[1], line[2]), 1});
        }
        lookup.calls.pop_back(); // the last sale-line query is closed by no one
        return lookup;
    }
    // The tree with the sale lines of only the first `products` product nodes.
    static std::vector<TreeItem> LinesUpTo(const std::vector<TreeItem>& tree, size_t products) {
        std::vector<TreeItem> kept;
        size_t seen = 0;
        for (const TreeItem& item : tree) {
            seen += item.level == 0;
            if (item.level == 0 || seen <= products)
                kept.push_back(item);
        }
        return kept;
    }

    static testsupport::AppServerLog* server_;
    static testsupport::ManagerControl* manager_;
    static testsupport::ServerSession* session_;
    std::unique_ptr<testsupport::FormUnderTest> form_;
};
testsupport::AppServerLog* MainRoadInterruptTest::server_ = nullptr;
testsupport::ManagerControl* MainRoadInterruptTest::manager_ = nullptr;
testsupport::ServerSession* MainRoadInterruptTest::session_ = nullptr;

TEST_F(MainRoadInterruptTest, WhatArrivesWhileALookupWaitsNeverMixesTwoCustomers) {
    const Lookup full1 = LookupOf("C0001");
    const Lookup full2 = LookupOf("C0002");
    ASSERT_EQ(full1.tree.size(), 5u + 2 + 3 + 1 + 2 + 3) << "the seeded rows";
    ASSERT_EQ(full1.calls.size(), 11u);
    auto first = [](const Lookup& lookup, size_t n) {
        return std::vector<std::string>(lookup.calls.begin(), lookup.calls.begin() + n);
    };
    auto then = [](std::vector<std::string> calls, const std::vector<std::string>& more) {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    // A second lookup finds the last sale-line query's answer still open.
    std::vector<std::string> again = full1.calls;
    again.insert(again.begin() + 2, "reset P2");
    const std::vector<std::string> nameOf2 = {"reset P3", "P3 " + CustomerNameStatement("C0002")};
    // Up to the first product's sale lines: with the fourth call answered the
    // window waits on the second product's sale-line query, with the fifth on
    // the reset that closes it.
    const std::vector<TreeItem> linesOfOne = LinesUpTo(full1.tree, 1);
    const std::vector<TreeItem> linesOfTwo = LinesUpTo(full1.tree, 2);

    // What arrives, each from a thread of the test: Quendal told to announce a
    // text, the code field set by WM_SETTEXT, Enter posted to the barcode field.
    using Act = std::function<void(MainRoadInterruptTest&)>;
    auto announce = [](const char* code, const char* barcode = kFive) -> Act {
        return [code, barcode](MainRoadInterruptTest&) {
            manager_->SetItem(std::string(code) + "\r\n" + barcode + "\r\n");
        };
    };
    auto setCode = [](const char* code) -> Act {
        return [code](MainRoadInterruptTest& t) {
            testsupport::SetControlText(t.Form().bsSkinEdit1->Handle(), code);
        };
    };
    const Act enter = [](MainRoadInterruptTest& t) {
        PostMessageA(t.Form().bsSkinEdit3->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    };

    const struct {
        const char* what;
        Act start;
        size_t after; // calls in the log when it arrives
        Act act;
        std::vector<std::string> calls;
        std::vector<std::string> fields;
        std::vector<TreeItem> tree;
        bool shutDown;
    } cases[] = {
        // clang-format off
        {"a new customer announced: handled once the lookup is over", enter, 4,
         announce("C0002"), then(full1.calls, nameOf2), {"C0002", kName2, kFive}, {}, false},
        {"close announced: the shutdown once the lookup is over", enter, 4,
         announce("close"), full1.calls, {"close", kName1, kFive}, full1.tree, true},
        {"a new code set from another thread: the lookup stops", enter, 4,
         setCode("C0002"), first(full1, 5), {"C0002", kName1, kFive}, {}, false},
        {"close set from another thread during a query: the shutdown at once", enter, 4,
         setCode("close"), first(full1, 5), {"close", kName1, kFive}, linesOfOne, true},
        {"close set from another thread during a reset: the shutdown at once", enter, 5,
         setCode("close"), first(full1, 6), {"close", kName1, kFive}, linesOfTwo, true},
        {"Enter again: the second lookup runs after the first", enter, 4,
         enter, then(full1.calls, again), {"C0001", kName1, kFive}, full1.tree, false},
        {"Enter during the name lookup: the lookup runs after it, for the new customer",
         announce("C0002"), 1,
         enter, then(nameOf2, full2.calls), {"C0002", kName2, kFive}, full2.tree, false},
        {"a new code set from another thread during the name lookup: no field is set for C0002",
         announce("C0002", "4710063021012"), 1,
         setCode("C0003"), nameOf2, {"C0003", kName1, kFive}, {}, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewWindow();
        testsupport::BoxWatcher boxes;
        {
            Midway midway(*server_, c.after, [&] { c.act(*this); });
            c.start(*this);
            // Until the server has answered the last call the case expects.
            form_->PumpUntil([&] { return server_->CallLines().size() >= c.calls.size(); }, 20000);
            EXPECT_TRUE(midway.Join());
        }
        // Anything further would come within a few delays.
        form_->PumpFor(3 * kDelayMs);

        std::vector<std::string> calls;
        for (const ServerCall& call : testsupport::ServerCalls(*server_))
            calls.push_back(Shown(call));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Fields(), c.fields);
        EXPECT_EQ(Tree(), c.tree);
        EXPECT_EQ(form_->QuitRequested(), c.shutDown);
        EXPECT_TRUE(boxes.Boxes().empty());
        const std::vector<std::string> log = server_->Lines();
        EXPECT_EQ(CountStarting(log, "CreateInstance"), 0u) << "no second server object";
        EXPECT_EQ(CountStarting(log, "Release"), c.shutDown ? 1u : 0u);
        if (c.shutDown) {
            EXPECT_EQ(log.back().rfind("Release", 0), 0u) << "nothing is sent after the release";
        }
        std::printf("-- %s\n", c.what);
        for (const std::string& line : log)
            std::printf("   %s\n", line.c_str());
        form_.reset();
    }
}

} // namespace
