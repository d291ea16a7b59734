// The price-history lookup in the window made in this process from its own
// description, against the real KestroCom.exe and Quendal.exe: what the
// server's request log shows of the statements, the one-plus-N queries and the
// reset requests, and what the tree control shows, for the demo shop's odd
// products and for a barcode of five products put into the shop's database by
// the test (one of them with a sale line the server cannot answer).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/remote/DataPacket.h"
#include "src/LookupTexts.h"
#include "tests/win/support/BoxWatcher.h"
#include "tests/win/support/FakeAppServer.h"
#include "tests/win/support/TreeItemOps.h"
#include "tests/win/support/WindowWithPartners.h"
#include "tools/probe/CodePageText.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::Ansi;
using testsupport::ServerCall;
using testsupport::TreeItem;

const char kCustomer[] = "C0001";
const char kTwoProducts[] = "4710063021012";  // P003 and P003S
const char kFiveProducts[] = "9900000000005"; // put in by the test

std::string Joined(const std::vector<std::string>& row) {
    std::string text;
    for (const std::string& column : row)
        text += (text.empty() ? "" : ",") + column;
    return text;
}

// What a query sent, in short: "P3 <text>" or "reset P2".
std::string Shown(const ServerCall& call) {
    std::string provider = call.provider == "DataSetProvider3"   ? "P3"
                           : call.provider == "DataSetProvider2" ? "P2"
                                                                 : call.provider;
    return call.IsReset() ? "reset " + provider : provider + " " + call.text;
}

class MainRoadLookupTest : public testsupport::WindowWithPartners {
protected:
    static void SetUpTestSuite() {
        WindowWithPartners::SetUpTestSuite();
        SeedFiveProducts();
    }

    void SetUp() override {
        WindowWithPartners::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Field(form_->Form().bsSkinEdit3), kTwoProducts)
            << "the manager's text arrived inside the show";
    }

    // Five products of one barcode, ids in no sorted order, each with sale
    // lines of kCustomer; `kBadProduct` is the one whose sale line the server
    // can't answer once `BreakSaleLine` has run.
    static void SeedFiveProducts() {
        const char* ids[] = {"T50", "T10", "T40", "T20", "T30"};
        int n = 0;
        for (const char* id : ids) {
            ++n;
            session_->Execute(std::string("INSERT INTO PRODUCT VALUES ('") + id +
                              "', 'Test product " + id + "', '" + kFiveProducts + "')");
            session_->Execute(std::string("INSERT INTO DRAVELIN VALUES ('") + kCustomer + "', '" +
                              id + "', " + std::to_string(10 * n) + ".5)");
            for (int k = 0; k < n % 3 + 1; ++k)
                session_->Execute(std::string("INSERT INTO SAL_SUB VALUES ('2025-0") +
                                  std::to_string(k + 1) + "-15 10:30:00', " +
                                  std::to_string(k + 2) + ", 9.25, '" + id + "', '" + kCustomer +
                                  "')");
        }
    }

    void SetBarcode(const std::string& barcode) { form_->Form().bsSkinEdit3->SetText(barcode); }

    // The server's own answer to the product query: the rows in its order.
    static std::vector<std::vector<std::string>> ProductRows(const std::string& barcode) {
        return session_->Rows(ProductStatement(kCustomer, barcode));
    }
    static std::vector<std::string> SaleLines(const std::string& productId) {
        std::vector<std::string> lines;
        for (const auto& row :
             session_->Rows(SaleLineStatement(productId, kCustomer), "DataSetProvider2"))
            lines.push_back(Joined(row));
        return lines;
    }

    // The tree the lookup should leave: every product row in the server's
    // order, each with the sale lines the server holds for its id as the node
    // gives it back; `linesUpTo` product nodes get their lines, the rest none.
    static std::vector<TreeItem> ExpectedTree(const std::string& barcode, size_t linesUpTo = 1000) {
        std::vector<TreeItem> tree;
        size_t index = 0;
        for (const auto& row : ProductRows(barcode)) {
            tree.push_back({ProductNodeText(row[0], row[1], row[2]), 0});
            if (index++ >= linesUpTo)
                continue;
            for (const std::string& line : SaleLines(ProductIdOfNode(tree.back().text)))
                tree.push_back({line, 1});
        }
        return tree;
    }
};

TEST_F(MainRoadLookupTest, TwoProductsOfOneBarcodeEachGetTheirOwnSaleLineQuery) {
    const std::vector<TreeItem> expected = {
        {"P003         ," + Ansi("台灣啤酒 330ml") + ",$35", 0},
        {"P003S        ," + Ansi("台灣啤酒 330ml 促銷") + ",$32", 0},
    };
    const std::vector<TreeItem> expectedTree = ExpectedTree(kTwoProducts);
    server_->Clear();
    PressEnter();
    std::vector<TreeItem> tree = Tree();
    // P003 has no sale line for this customer; P003S has two.
    std::vector<TreeItem> topLevel;
    for (const TreeItem& item : tree)
        if (item.level == 0)
            topLevel.push_back(item);
    EXPECT_EQ(topLevel, expected);
    EXPECT_EQ(tree, expectedTree);
    EXPECT_EQ(tree.size(), 4u);

    // The name query of the show left a result in the first dataset: closing it
    // sends a reset first; the second dataset was never open before.
    std::vector<std::string> calls;
    for (const ServerCall& call : testsupport::ServerCalls(*server_))
        calls.push_back(Shown(call));
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "reset P3",
                         "P3 " + ProductStatement(kCustomer, kTwoProducts),
                         "P2 " + SaleLineStatement("P003", kCustomer),
                         "reset P2",
                         "P2 " + SaleLineStatement("P003S", kCustomer),
                     }));
    for (const std::string& line : server_->CallLines())
        std::printf("%s\n", line.c_str());
}

// However the lookup is started, and however often, it leaves one tree and
// sends one product query and one sale-line query per product each time.
TEST_F(MainRoadLookupTest, EveryWayOfStartingTheLookupLeavesTheSameTree) {
    SetBarcode(kFiveProducts);
    const std::vector<TreeItem> expected = ExpectedTree(kFiveProducts);
    ASSERT_EQ(expected.size(), 5u + 2 + 3 + 1 + 2 + 3) << "the seeded rows";
    server_->Clear();
    forms::TbsSkinEdit* barcode = form_->Form().bsSkinEdit3;
    const struct {
        const char* how;
        BYTE heldKey; // 0: none
        bool button;
    } ways[] = {{"Enter", 0, false},
                {"Enter again", 0, false},
                {"Shift+Enter", VK_SHIFT, false},
                {"Ctrl+Enter", VK_CONTROL, false},
                {"the field's button", 0, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        BYTE keys[256];
        GetKeyboardState(keys);
        if (way.heldKey)
            keys[way.heldKey] = keys[way.heldKey == VK_SHIFT ? VK_LSHIFT : VK_LCONTROL] = 0x80;
        SetKeyboardState(keys);
        if (way.button) {
            testsupport::Click(testsupport::CentreOf(barcode->Handle(), barcode->ButtonRect()));
            form_->PumpFor(100);
        } else {
            PressEnter();
        }
        if (way.heldKey)
            keys[way.heldKey] = keys[way.heldKey == VK_SHIFT ? VK_LSHIFT : VK_LCONTROL] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(Tree(), expected);
    }
    std::vector<ServerCall> queries = testsupport::ServerQueries(*server_);
    EXPECT_EQ(queries.size(), 5u * 6) << "five lookups of 1 + 5 queries";
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(queries[i].provider, i % 6 == 0 ? "DataSetProvider3" : "DataSetProvider2") << i;
}

// A real click on the barcode field's button while the customer code field
// has the focus: the barcode field takes the focus and the lookup runs; the
// button never keeps it, so keys typed next, Enter too, reach the field.
TEST_F(MainRoadLookupTest, TheButtonClickedLooksUpAndTheFieldKeepsTheKeyboard) {
    TFormDravelin& form = form_->Form();
    SetForegroundWindow(form.Handle());
    form.bsSkinEdit1->SetFocus();
    form_->App().ProcessMessages();
    ASSERT_EQ(GetFocus(), form.bsSkinEdit1->Handle());
    SetBarcode(kFiveProducts);
    const std::vector<TreeItem> five = ExpectedTree(kFiveProducts);
    server_->Clear();

    testsupport::Click(
        testsupport::CentreOf(form.bsSkinEdit3->Handle(), form.bsSkinEdit3->ButtonRect()));
    ASSERT_TRUE(form_->PumpUntil([&] { return Tree() == five; }, 5000));
    EXPECT_EQ(GetFocus(), form.bsSkinEdit3->Handle());
    EXPECT_EQ(testsupport::ServerQueries(*server_).size(), 6u);

    const std::vector<TreeItem> two = ExpectedTree(kTwoProducts);
    server_->Clear();
    testsupport::Key(VK_END);
    for (size_t i = 0; i < std::string(kFiveProducts).size(); ++i)
        testsupport::Key(VK_BACK);
    testsupport::TypeKeys(kTwoProducts);
    testsupport::Key(VK_RETURN);
    ASSERT_TRUE(form_->PumpUntil([&] { return Tree() == two; }, 5000));
    EXPECT_EQ(Field(form.bsSkinEdit3), kTwoProducts);
    EXPECT_EQ(GetFocus(), form.bsSkinEdit3->Handle());
    std::vector<ServerCall> queries = testsupport::ServerQueries(*server_);
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_EQ(queries[0].text, ProductStatement(kCustomer, kTwoProducts));
}

// Ids that don't fit the node, and a barcode nobody has: what the node shows,
// which id its sale-line query asks for, and that no query follows no product.
TEST_F(MainRoadLookupTest, OddIdsAskForTheIdAsTheNodeGivesItBack) {
    const struct {
        const char* barcode;
        std::vector<TreeItem> tree;
        std::vector<std::string> saleIds; // in query order
    } cases[] = {
        {"4710300000051",
         {{"ELEC-LED-12W-," + Ansi("LED燈泡 12W 晝光色") + ",$120", 0}},
         {"ELEC-LED-12W-"}},
        {"4710300000037", {{"A4,500       ," + Ansi("影印紙 A4 500張") + ",$135", 0}}, {"A4"}},
        {"0000000000000", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        SetBarcode(c.barcode);
        server_->Clear();
        PressEnter();
        // The sale lines sit under the full ids, so the shortened ones find none.
        EXPECT_EQ(Tree(), c.tree);
        std::vector<std::string> sent;
        for (const ServerCall& q : testsupport::ServerQueries(*server_))
            sent.push_back(q.text);
        std::vector<std::string> expected = {ProductStatement(kCustomer, c.barcode)};
        for (const std::string& id : c.saleIds)
            expected.push_back(SaleLineStatement(id, kCustomer));
        EXPECT_EQ(sent, expected);
    }
}

// The server fails the third of five sale-line queries: one box; the first
// two products keep their lines, the others get none and no query is sent for
// them. Once the data is mended the next Enter shows everything.
TEST_F(MainRoadLookupTest, ASaleLineQueryFailingEndsTheLookupWithOneBoxAndKeepsWhatCameBefore) {
    SetBarcode(kFiveProducts);
    const std::vector<std::vector<std::string>> rows = ProductRows(kFiveProducts);
    ASSERT_EQ(rows.size(), 5u);
    const std::string third = rows[2][0];
    const std::vector<TreeItem> expected = ExpectedTree(kFiveProducts, 2);
    // A bill date the server can't turn into a date: it fails that query.
    session_->Execute("INSERT INTO SAL_SUB VALUES ('not a date', 1, 1, '" + third + "', '" +
                      kCustomer + "')");
    server_->Clear();
    {
        testsupport::BoxWatcher boxes;
        PressEnter();
        std::vector<testsupport::MessageBoxInfo> seen = boxes.Boxes();
        ASSERT_EQ(seen.size(), 1u);
        std::printf("box \"%s\": \"%s\"\n", seen[0].caption.c_str(),
                    testsupport::Utf8(seen[0].text).c_str());
        EXPECT_EQ(seen[0].caption, form_->App().Title);
        EXPECT_FALSE(seen[0].text.empty());
    }
    EXPECT_EQ(Tree(), expected);
    std::vector<ServerCall> queries = testsupport::ServerQueries(*server_);
    ASSERT_EQ(queries.size(), 4u) << "the product query and three sale-line queries";
    EXPECT_EQ(queries[3].text, SaleLineStatement(third, kCustomer));
    EXPECT_EQ(queries[3].Rows(), -1) << queries[3].outcome;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(queries[i].Rows(), 1) << i;

    session_->Execute("DELETE FROM SAL_SUB WHERE bill_date = 'not a date'");
    testsupport::BoxWatcher boxes;
    PressEnter();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Tree(), ExpectedTree(kFiveProducts));
}

// The real server's product query joins on the id, so a null id never comes
// back from it; a server object in this process answers one.
TEST_F(MainRoadLookupTest, ANullProductIdShowsBlanksAndAsksForAnEmptyId) {
    const char kFakeServerClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C11}";
    using remote::FieldKind;
    const std::vector<remote::Column> products = {
        remote::MakeColumn("PROD_ID", FieldKind::Text, 20),
        remote::MakeColumn("PROD_NAME", FieldKind::Text, 40),
        remote::MakeColumn("U_PRICE", FieldKind::Float)};
    const std::vector<remote::Column> sales = {remote::MakeColumn("bill_date", FieldKind::DateTime),
                                               remote::MakeColumn("qty", FieldKind::Float),
                                               remote::MakeColumn("u_price", FieldKind::Float)};
    using testsupport::FakeAppServer;
    FakeAppServer fake({{kFakeServerClass, FakeAppServer::Shape::DispatchOnly}},
                       [&](const FakeAppServer::Call& call) {
                           FakeAppServer::Reply reply;
                           if (call.IsReset())
                               reply.bytes = remote::WriteDataPacket({}, {});
                           else if (call.provider == L"DataSetProvider3")
                               reply.bytes = remote::WriteDataPacket(
                                   products, {{remote::Null{}, std::string("No id"), 5.0},
                                              {std::string("P1"), std::string("Second"), 2.5}});
                           else
                               reply.bytes = remote::WriteDataPacket(
                                   sales, {{remote::MakeDateTime(2025, 1, 2), 1.0, 4.75}});
                           return reply;
                       });
    ASSERT_EQ(fake.Registration(), S_OK);
    remote::TDCOMConnection& connection = *form_->Form().DCOMConnection1;
    const std::string realServer = connection.ServerGUID;
    connection.SetConnected(false);
    connection.ServerGUID = kFakeServerClass;
    PressEnter();
    connection.SetConnected(false);
    connection.ServerGUID = realServer;

    EXPECT_EQ(Tree(), (std::vector<TreeItem>{{"             ,No id,$5", 0},
                                             {"2025/1/2,1,4.75", 1},
                                             {"P1           ,Second,$2.5", 0},
                                             {"2025/1/2,1,4.75", 1}}));
    EXPECT_EQ(testsupport::SentCommands(fake.calls),
              (std::vector<std::string>{ProductStatement(kCustomer, kTwoProducts),
                                        SaleLineStatement("", kCustomer),
                                        SaleLineStatement("P1", kCustomer)}));
}

// How long a lookup of the largest demo product set and of a seeded set of
// a few hundred products take here, with every query a call to the server.
TEST_F(MainRoadLookupTest, LookupTimes) {
    const char kMany[] = "9900000000300";
    // 300 products (ids out of order), each with a price and three sale lines.
    auto numbers = [](int count) {
        return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count - 1) + ") ";
    };
    const std::string id = "printf('M%03d', (i * 37) % 300)";
    session_->Execute(numbers(300) + "INSERT INTO PRODUCT SELECT " + id + ", 'Many ' || i, '" +
                      kMany + "' FROM n");
    session_->Execute(numbers(300) + "INSERT INTO DRAVELIN SELECT '" + kCustomer + "', " + id +
                      ", 1.5 FROM n");
    session_->Execute(numbers(900) +
                      "INSERT INTO SAL_SUB SELECT '2024-05-0' || (i % 3 + 1), 1, 1.25, "
                      "printf('M%03d', i / 3), '" +
                      kCustomer + "' FROM n");
    for (const char* barcode : {kTwoProducts, kFiveProducts, kMany}) {
        SetBarcode(barcode);
        server_->Clear();
        PressEnter();
        const size_t nodes = Tree().size();
        std::printf("lookup %s: %zu nodes, %zu queries\n", barcode, nodes,
                    testsupport::ServerQueries(*server_).size());
        EXPECT_GT(nodes, 0u);
    }
    EXPECT_EQ(Tree().size(), 300u * 4);
}

} // namespace
