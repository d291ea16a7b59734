// DravelinBench.exe: the window's figures beside their bare floors, measured
// in one run against the same warm partners and observed the same way (from
// outside, across processes), printed as one table. Run by scripts/bench.
//
//   DravelinBench            the full run
//   DravelinBench --smoke    every row once with few repetitions (CI)
//   DravelinBench --soak N   N announcements with checks (Soak.cpp)
//   DravelinBench --soak-floor N   the same against the bare floor
#include "bench/wine/Bench.h"

#include "bench/wine/RawServer.h"
#include "bench/wine/Subject.h"
#include "lib/remote/ColumnText.h"
#include "lib/remote/DataPacket.h"
#include "lib/remote/UserLocale.h"
#include "src/LookupTexts.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/ServerCalls.h"
#include "tests/win/support/TestPaths.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

// Starts the manager and the server, seeds rows for the bench customer, and then has Run take its
// measurements one after another, each adding rows to a shared table that is printed at the end.
// Dravelin.exe and BenchFloor.exe run as separate processes behind Subject, while RawServer and a
// bare tree time the parts alone. Seeding and measuring meet through names made from the sizes, so
// their lists of sizes must agree. A measurement that cannot be taken throws, and main prints the
// reason and exits with 1; a missed goal shows in the table but leaves the exit status 0.
const char kServerGuid[] = "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";
const char kCustomer[] = "BENCH";
const char kCustomerName[] = "Bench customer";
const char kOtherCustomer[] = "BENCHX"; // holds no rows: announcing it empties the tree

// A goal is the highest ratio of ours to floor that still counts as met: 1.15 allows 15 percent
// over the floor. With `below` set, ours.median alone is compared and floor stays empty.
struct Row {
    std::string name;
    Figures ours, floor;
    double goal;
    bool below;       // the goal is "below" (memory), not a ratio
    std::string note; // printed after the verdict
};

// Ties a cell's seeding to its lookup: 10 and 499 give "B10x499", the barcode that is seeded and
// announced. LookupParts also uses it as the key of its reset times.
std::string ProductsBarcode(int n, int m) {
    return "B" + std::to_string(n) + "x" + std::to_string(m);
}

// M sale lines to the bench customer for each product id that `productIds`,
// a subquery with a PROD_ID column, gives; one product's lines after another
// (CROSS JOIN keeps that order), so that a query reads few pages and the
// server's disk is not what the lookup rows measure.
void SeedSaleLines(testsupport::ServerSession& session, const std::string& productIds, int m) {
    session.Execute("WITH RECURSIVE s(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM s WHERE j < " +
                    std::to_string(m) +
                    ") INSERT INTO SAL_SUB SELECT date('2020-01-01', '+' || (j % 2000) || ' days'),"
                    " j % 7 + 1, 9.75, ids.PROD_ID, 'BENCH' FROM " +
                    productIds + " AS ids CROSS JOIN s");
}

// N products of one barcode, each with M sale lines to the bench customer.
void SeedProducts(testsupport::ServerSession& session, int n, int m) {
    // The products go in first, as the two later statements find them by barcode. Dropping the
    // barcode's B gives ids such as P10x499-1 to P10x499-10. The customer is written out in the
    // SQL and must stay equal to kCustomer.
    const std::string b = ProductsBarcode(n, m);
    const std::string nText = std::to_string(n), mText = std::to_string(m);
    session.Execute("WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < " +
                    nText + ") INSERT INTO PRODUCT SELECT 'P" + b.substr(1) +
                    "-' || i, 'Bench product ' || i, '" + b + "' FROM p");
    session.Execute("INSERT INTO DRAVELIN SELECT 'BENCH', PROD_ID, 12.5 FROM PRODUCT"
                    " WHERE PROD_BARCODE = '" +
                    b + "'");
    SeedSaleLines(session, "(SELECT PROD_ID FROM PRODUCT WHERE PROD_BARCODE = '" + b + "')", m);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Cell(const Figures& f) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f [%.2f-%.2f]", f.median, f.low, f.high);
    return text;
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("\n%-34s %-24s %-24s %7s %7s\n", "row", "ours ms median [p10-p90]",
                "floor ms median [p10-p90]", "ratio", "goal");
    for (const Row& r : rows) {
        // Memory rows have no floor figure: their goal must be undercut, whereas a ratio equal to
        // its goal is still met.
        if (r.below) {
            std::printf("%-34s %-24.2f %-24s %7s %7s  %-6s %s\n", r.name.c_str(), r.ours.median,
                        "-", "-", ("<" + Number(r.goal)).c_str(),
                        r.ours.median < r.goal ? "met" : "MISSED", r.note.c_str());
            continue;
        }
        // A floor median of 0 gives ratio 0 instead of a division by zero. Ours 12 ms over floor
        // 10 ms gives 1.20, which misses 1.15.
        const double ratio = r.floor.median > 0 ? r.ours.median / r.floor.median : 0;
        std::printf("%-34s %-24s %-24s %7.2f %7.2f  %-6s %s\n", r.name.c_str(),
                    Cell(r.ours).c_str(), Cell(r.floor).c_str(), ratio, r.goal,
                    ratio <= r.goal ? "met" : "MISSED", r.note.c_str());
    }
}

// Holds references to partners owned by RunBench, which therefore must outlive it. The order of
// the calls to its measurements is the order of the table.
struct Run {
    bool smoke;
    testsupport::ManagerControl& manager;
    testsupport::ServerSession& session;
    RawServer& raw;
    std::vector<Row> table;

    int Reps(int full) const { return smoke ? 2 : full; }
    std::string Program(const char* exe) const { return testpaths::Program(exe); }
    // Ours and Floor only build the Subject; starting it is left to the caller, so that Starts can
    // time it.
    std::unique_ptr<Subject> Ours() {
        return std::make_unique<Subject>(Program("Dravelin.exe"), "TFormDravelin", manager);
    }
    std::unique_ptr<Subject> Floor() {
        return std::make_unique<Subject>(Program("BenchFloor.exe"), "BenchFloor", manager);
    }
    std::unique_ptr<Subject> Started(bool isOurs) {
        auto s = isOurs ? Ours() : Floor();
        if (s->Start() < 0)
            throw std::runtime_error(isOurs ? "Dravelin.exe did not show"
                                            : "BenchFloor.exe did not show");
        return s;
    }
    // An unknown code gives an empty name, which is also what the floor's second field then shows.
    std::string NameOf(const std::string& code) {
        auto rows = session.Rows(CustomerNameStatement(code));
        return rows.empty() ? std::string() : rows[0][0];
    }

    // Row 1: from Quendal's item set to the three fields showing it.
    void Announcements() {
        // Two customers take turns, so that each announcement differs from what the fields already
        // show. The programs start on a, hence b goes first.
        const std::string a = "C0001", aBar = "4710063021012", b = "C0003", bBar = "4710088410114";
        const std::string aName = NameOf(a), bName = NameOf(b);
        auto measure = [&](Subject& s) {
            std::vector<double> times;
            // The first two announcements warm up both customers and are not counted: a full round
            // makes 12 and keeps 10, so four rounds give 40 times for each program.
            for (int i = 0; i < Reps(10) + 2; ++i) {
                const bool first = i % 2 == 0;
                const double ms =
                    s.Announce(first ? b : a, first ? bName : aName, first ? bBar : aBar);
                if (ms < 0)
                    throw std::runtime_error("an announcement did not show");
                if (i >= 2)
                    times.push_back(ms);
            }
            return times;
        };
        // Rounds that alternate the two programs, so that both see the same
        // load of the machine.
        Row row{"1 announcement to fields", {}, {}, 1.2, false, ""};
        std::vector<double> ours, floor;
        double reset = 0;
        for (int round = 0; round < (smoke ? 1 : 4); ++round)
            for (bool isOurs : {true, false}) {
                // Set before the start, because a program fetches its first text while starting.
                manager.SetItem(ItemText(a, aBar));
                auto s = Started(isOurs);
                const std::vector<double> times = measure(*s);
                (isOurs ? ours : floor)
                    .insert((isOurs ? ours : floor).end(), times.begin(), times.end());
                // Done once, and only after this program's times are taken, since Breakdown sets
                // the item itself and would disturb them.
                if (isOurs && round == 0)
                    reset = Breakdown(*s);
            }
        row.ours = Summarize(ours);
        row.floor = Summarize(floor);
        char note[64];
        // Takes the reset off ours before dividing: with ours 12, reset 2 and floor 10 the note
        // says 1.00.
        std::snprintf(note, sizeof note, "without the reset (%.1f ms): %.2f", reset,
                      (row.ours.median - reset) / row.floor.median);
        row.note = note;
        table.push_back(row);
    }

    // Where an announcement's time goes, from the parts the bench can time
    // alone; gives the reset call's median.
    double Breakdown(Subject& s) {
        std::vector<double> set, look, call, reset, fresh;
        for (int i = 0; i < Reps(20); ++i) {
            Clock::time_point t = Clock::now();
            // The texts are ones the fields do not hold, and the answer is dropped; only the time
            // of one look counts.
            s.Shows("x", "y", "z");
            look.push_back(MsSince(t));
            t = Clock::now();
            manager.SetItem(ItemText("C0001", "4710063021012"));
            set.push_back(MsSince(t));
            double ms = 0;
            raw.Query("DataSetProvider3", CustomerNameStatement("C0001"), &ms);
            call.push_back(ms);
            reset.push_back(raw.Reset("DataSetProvider3"));
            fresh.push_back(raw.FreshInterface());
        }
        // The condition stays false, so this simply waits 100 ms, in which the program can work
        // off the items set above.
        SpinUntil([] { return false; }, 100);
        std::printf(
            "row 1 parts (median ms): item set at Quendal %.2f, one look at the fields %.2f,"
            " name query %.2f, reset call %.2f, IAppServer taken afresh and let go %.2f\n",
            Summarize(set).median, Summarize(look).median, Summarize(call).median,
            Summarize(reset).median, Summarize(fresh).median);
        return Summarize(reset).median;
    }

    // Row 2: Enter to a filled tree, for N products of M sale lines; each
    // cell measured on both programs in turn.
    void Lookups() {
        // Runs before any program of this row starts and gives each cell's reset time under its
        // barcode. Both functions must walk the same n and m, as a missing cell makes `at` throw.
        const std::map<std::string, double> resets = LookupParts();
        for (int n : {1, 10, 100})
            for (int m : {1, 10, 1000}) {
                const std::string barcode = ProductsBarcode(n, m);
                // Each product is a node and so is each sale line: 10 products of 1000 lines make
                // 10 + 10000 = 10010. Cells this large get 5 repetitions instead of 10, or 1
                // instead of 2 in smoke mode.
                const unsigned long nodes = static_cast<unsigned long>(n + n * m);
                const int reps = m * n >= 10000 ? (smoke ? 1 : 5) : Reps(10);
                Row row{"2 Enter to tree " + std::to_string(n) + "x" + std::to_string(m),
                        {},
                        {},
                        1.15,
                        false,
                        ""};
                for (bool isOurs : {true, false}) {
                    manager.SetItem(ItemText(kCustomer, barcode));
                    auto s = Started(isOurs);
                    std::vector<double> times;
                    for (int i = 0; i < reps; ++i) {
                        // The tree is emptied when the customer changes, so the bench moves to a
                        // customer without rows and back again before each Enter.
                        if (s->Announce(kOtherCustomer, "", barcode) < 0 ||
                            s->Announce(kCustomer, kCustomerName, barcode) < 0)
                            throw std::runtime_error("an announcement did not show");
                        // Nodes left over from the last pass would satisfy the wait below at once
                        // and give a time near zero.
                        if (s->TreeCount() != 0)
                            throw std::runtime_error("the tree was not emptied");
                        const Clock::time_point start = Clock::now();
                        s->PressEnter();
                        if (!SpinUntil([&] { return s->TreeCount() == nodes; }, 120000))
                            throw std::runtime_error("the tree did not fill: " + barcode);
                        times.push_back(MsSince(start));
                    }
                    (isOurs ? row.ours : row.floor) = Summarize(times);
                }
                // The datasets must send a reset before each query but the
                // first; the floor sends none.
                const double reset = resets.at(barcode);
                char note[96];
                std::snprintf(note, sizeof note, "without the %d resets (%.1f ms): %.2f", n + 1,
                              reset, (row.ours.median - reset) / row.floor.median);
                row.note = note;
                table.push_back(row);
            }
    }

    // The floor's two parts, timed alone: the N+1 calls, and inserting the
    // node texts into a bare tree of this process with redraw off.
    std::map<std::string, double> LookupParts() {
        std::map<std::string, double> resetsOf;
        HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP | WS_VISIBLE, 0, 700, 200, 300,
                                    nullptr, nullptr, nullptr, nullptr);
        std::printf("row 2 parts (one run each, ms): cell: calls / resets the datasets add / "
                    "node insertion into a bare tree\n");
        const remote::RegionalSettings settings = remote::UserRegionalSettings();
        for (int n : {1, 10, 100})
            for (int m : {1, 10, 1000}) {
                double calls = 0, resets = 0, ms = 0;
                std::vector<std::string> products;
                std::vector<std::vector<std::string>> lines;
                // Makes the same column texts as the floor's Query, so that the node text
                // functions get the input they get there.
                auto texts = [&](const std::vector<uint8_t>& bytes) {
                    const remote::DataPacket p = remote::ReadDataPacket(bytes.data(), bytes.size());
                    std::vector<std::vector<std::string>> rows;
                    for (const remote::Row& r : p.Rows) {
                        rows.emplace_back();
                        for (size_t i = 0; i < r.size(); ++i)
                            rows.back().push_back(remote::ColumnText(r[i], p.Columns[i], settings));
                    }
                    return rows;
                };
                for (auto& r :
                     texts(raw.Query("DataSetProvider3",
                                     ProductStatement(kCustomer, ProductsBarcode(n, m)), &ms)))
                    products.push_back(ProductNodeText(r[0], r[1], r[2]));
                // Each Query overwrites ms, so it is added before the next one. Only the call is
                // in it; making the texts is not.
                calls += ms;
                // One reset after each query gives n + 1 in total, the number that the note in
                // Lookups names.
                resets += raw.Reset("DataSetProvider3");
                for (const std::string& p : products) {
                    // Added before the lines are read, so that lines[i] belongs to products[i]
                    // even when a product has no lines.
                    lines.emplace_back();
                    for (auto& r :
                         texts(raw.Query("DataSetProvider2",
                                         SaleLineStatement(ProductIdOfNode(p), kCustomer), &ms)))
                        lines.back().push_back(SaleLineNodeText(r[0], r[1], r[2]));
                    calls += ms;
                    resets += raw.Reset("DataSetProvider2");
                }
                // The calls are over by now. Taking out the previous cell's nodes falls within
                // this time, along with the inserting.
                const Clock::time_point start = Clock::now();
                SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
                SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
                for (size_t i = 0; i < products.size(); ++i) {
                    TVINSERTSTRUCTA insert{};
                    insert.hParent = TVI_ROOT;
                    insert.hInsertAfter = TVI_LAST;
                    insert.item.mask = TVIF_TEXT;
                    insert.item.pszText = const_cast<char*>(products[i].c_str());
                    auto parent = reinterpret_cast<HTREEITEM>(
                        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
                    for (const std::string& l : lines[i]) {
                        insert.hParent = parent;
                        insert.item.pszText = const_cast<char*>(l.c_str());
                        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
                    }
                }
                SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
                std::printf("  %dx%d: %.2f / %.2f / %.2f\n", n, m, calls, resets, MsSince(start));
                resetsOf[ProductsBarcode(n, m)] = resets;
            }
        DestroyWindow(tree);
        return resetsOf;
    }

    // Row 3: reading a sale-line packet and making every column text, against
    // the call that brought it.
    void Decoding() {
        for (int rows : {10, 1000, 100000}) {
            std::vector<double> calls, decodes;
            // "D" and the row count make the product id that RunBench seeded with that many lines,
            // so "D1000" brings 1000 rows.
            const std::string statement = SaleLineStatement("D" + std::to_string(rows), kCustomer);
            for (int i = 0; i < (rows >= 100000 ? Reps(5) : Reps(20)); ++i) {
                double ms = 0;
                const std::vector<uint8_t> bytes = raw.Query("DataSetProvider2", statement, &ms);
                calls.push_back(ms);
                const Clock::time_point start = Clock::now();
                // Read inside the timed part, so the cost of fetching the settings counts as
                // decoding.
                const remote::RegionalSettings settings = remote::UserRegionalSettings();
                const remote::DataPacket p = remote::ReadDataPacket(bytes.data(), bytes.size());
                // Summing the lengths uses every text, so the compiler cannot leave out the work.
                size_t total = 0;
                for (const remote::Row& r : p.Rows)
                    for (size_t c = 0; c < r.size(); ++c)
                        total += remote::ColumnText(r[c], p.Columns[c], settings).size();
                decodes.push_back(MsSince(start));
                if (p.Rows.size() != static_cast<size_t>(rows) || total == 0)
                    throw std::runtime_error("the decode row read the wrong packet");
            }
            // The call's figures take the floor's place, so the goal lets decoding take a quarter
            // of the call: 10 ms beside a call of 40 ms.
            table.push_back({"3 decode/call " + std::to_string(rows) + " rows", Summarize(decodes),
                             Summarize(calls), 0.25, false, ""});
        }
    }

    // Row 4: start to visible window, the two programs in turn.
    void Starts() {
        Row row{"4 start to visible window", {}, {}, 1.1, false, ""};
        std::vector<double> ours, floor;
        for (int i = 0; i < Reps(8); ++i)
            for (bool isOurs : {true, false}) {
                manager.SetItem(ItemText("C0001", "4710063021012"));
                // Started would drop the time that Start returns. The Subject is destroyed at the
                // end of each pass, before the next one is built.
                auto s = isOurs ? Ours() : Floor();
                const double ms = s->Start();
                if (ms < 0)
                    throw std::runtime_error("a program did not show");
                (isOurs ? ours : floor).push_back(ms);
            }
        row.ours = Summarize(ours);
        row.floor = Summarize(floor);
        table.push_back(row);
    }

    // Row 5: resources at start, with 5,000 tree nodes, after clearing, and
    // after a second fill and clearing (what is kept is reused, not added to).
    void Memory() {
        // 10 products and 10 times 499 lines make the 5000 nodes that fill waits for.
        const std::string barcode = ProductsBarcode(10, 499);
        double back[2] = {};
        for (bool isOurs : {true, false}) {
            manager.SetItem(ItemText(kCustomer, barcode));
            auto s = Started(isOurs);
            // Work that follows the last visible change gets 300 ms to end before the counts are
            // read.
            auto settled = [&] {
                SpinUntil([] { return false; }, 300);
                return s->Usage();
            };
            auto fill = [&] {
                if (s->Announce(kCustomer, kCustomerName, barcode) < 0)
                    throw std::runtime_error("an announcement did not show");
                s->PressEnter();
                if (!SpinUntil([&] { return s->TreeCount() == 5000; }, 60000))
                    throw std::runtime_error("no 5,000 nodes");
                return settled();
            };
            auto clear = [&] {
                s->Announce(kOtherCustomer, "", barcode);
                SpinUntil([&] { return s->TreeCount() == 0; }, 5000);
                return settled();
            };
            const Resources start = settled();
            const Resources full = fill();
            const Resources cleared = clear();
            fill();
            const Resources again = clear();
            std::printf("row 5 %s: private MB / GDI / USER / handles: start %.2f/%lu/%lu/%lu, "
                        "5,000 nodes %.2f/%lu/%lu/%lu, cleared %.2f/%lu/%lu/%lu, "
                        "filled and cleared again %.2f\n",
                        isOurs ? "Dravelin" : "floor", start.privateMb, start.gdi, start.user,
                        start.handles, full.privateMb, full.gdi, full.user, full.handles,
                        cleared.privateMb, cleared.gdi, cleared.user, cleared.handles,
                        again.privateMb);
            // A start of 10 MB and 10.8 MB after clearing give 1.08, which is under the goal of
            // 1.1.
            back[isOurs ? 0 : 1] = cleared.privateMb / start.privateMb;
            if (isOurs) {
                Figures f;
                f.median = full.privateMb;
                table.push_back({"5 private MB at 5,000 nodes", f, {}, 16, true, ""});
            }
        }
        Figures ours;
        ours.median = back[0];
        char note[64];
        std::snprintf(note, sizeof note, "the floor's own: %.2f", back[1]);
        table.push_back({"5 cleared/start private bytes", ours, {}, 1.1, true, note});
    }
};

} // namespace

int RunBench(bool smoke) {
    testsupport::AppServerLog server; // a fresh database; no server runs yet
    // Locals are destroyed in reverse order, so raw and session go before the manager and `server`
    // do.
    testsupport::ManagerControl manager;
    if (!manager.Start())
        throw std::runtime_error("Quendal.exe did not start");

    // Wine waits about a second after launching a local server: timed once,
    // apart; every figure below is taken with the server running.
    Clock::time_point start = Clock::now();
    testsupport::ServerSession session(kServerGuid);
    session.Rows(CustomerNameStatement("C0001"));
    std::printf("first activation of KestroCom (Wine's wait included), with the first query: "
                "%.1f ms\n",
                MsSince(start));
    start = Clock::now();
    RawServer raw;
    std::printf("activation with the server running: %.1f ms\n", MsSince(start));
    if (!raw.Valid())
        throw std::runtime_error("no IAppServer");

    start = Clock::now();
    // kOtherCustomer gets no row, so its name shows empty, as Lookups expects.
    session.Execute(std::string("INSERT INTO CUSTOMER VALUES ('") + kCustomer + "', '" +
                    kCustomerName + "')");
    // The same sizes as in Lookups and LookupParts; a size missing here would leave a lookup
    // waiting for nodes that never come.
    for (int n : {1, 10, 100})
        for (int m : {1, 10, 1000})
            SeedProducts(session, n, m);
    SeedProducts(session, 10, 499);
    // These ids get no PRODUCT row here; the sale lines alone are enough, as Decoding asks for
    // them directly by id.
    for (int rows : {10, 1000, 100000})
        SeedSaleLines(session, "(SELECT 'D" + std::to_string(rows) + "' AS PROD_ID)", rows);
    std::printf("bench database seeded in %.0f ms\n", MsSince(start));

    Run run{smoke, manager, session, raw, {}};
    run.Announcements();
    run.Lookups();
    run.Decoding();
    run.Starts();
    run.Memory();
    PrintTable(run.table);
    return 0;
}

} // namespace bench

int main(int argc, char** argv) {
    CoInitialize(nullptr);
    int status = 0;
    try {
        // Comparing six characters accepts both soak switches, and the full comparison then picks
        // the floor. Without a count, argc is below 3 and the full bench runs instead.
        if (argc >= 3 && std::strncmp(argv[1], "--soak", 6) == 0)
            status = bench::RunSoak(std::atoi(argv[2]), std::strcmp(argv[1], "--soak-floor") == 0);
        else
            status = bench::RunBench(argc >= 2 && std::strcmp(argv[1], "--smoke") == 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        status = 1;
    }
    // By now the objects local to RunBench are gone, also after an exception, so their interfaces
    // are not released after COM has closed.
    CoUninitialize();
    return status;
}
