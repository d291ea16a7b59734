// The soak run: announcements alternating a new customer and a new barcode,
// Enter after every tenth, against the real partners and the demo database.
// Nothing may be lost (each announcement shows in full, each lookup's tree is
// the server's rows), no box may show, and the window's private bytes, GDI and
// USER objects and handles must stay flat from the first tenth of the run to
// the last.
#include "bench/wine/Bench.h"

#include "bench/wine/Subject.h"
#include "src/LookupTexts.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/ServerCalls.h"
#include "tests/win/support/TestPaths.h"
#include "tests/win/support/WindowProbe.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace bench {
namespace {

using Tree = std::vector<testsupport::TreeItem>;

// What the lookup must show, asked of the server by the text rules.
Tree ExpectedTree(testsupport::ServerSession& session, const std::string& code,
                  const std::string& barcode) {
    Tree tree;
    for (const auto& p : session.Rows(ProductStatement(code, barcode))) {
        const std::string node = ProductNodeText(p[0], p[1], p[2]);
        tree.push_back({node, 0});
        for (const auto& s :
             session.Rows(SaleLineStatement(ProductIdOfNode(node), code), "DataSetProvider2"))
            tree.push_back({SaleLineNodeText(s[0], s[1], s[2]), 1});
    }
    return tree;
}

bool Same(const Tree& a, const Tree& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].level != b[i].level)
            return false;
    return true;
}

Resources Mean(const std::vector<Resources>& samples) {
    Resources m;
    for (const Resources& r : samples) {
        m.privateMb += r.privateMb / samples.size();
        m.gdi += r.gdi;
        m.user += r.user;
        m.handles += r.handles;
    }
    if (!samples.empty()) {
        m.gdi /= samples.size();
        m.user /= samples.size();
        m.handles /= samples.size();
    }
    return m;
}

bool Flat(const char* what, double first, double last, double slack) {
    const bool flat = last <= first * 1.05 + slack;
    std::printf("  %-14s first %10.2f  last %10.2f  %s\n", what, first, last,
                flat ? "flat" : "GREW");
    return flat;
}

} // namespace

int RunSoak(int announcements) {
    testsupport::AppServerLog server;
    testsupport::ManagerControl manager;
    if (!manager.Start())
        throw std::runtime_error("Quendal.exe did not start");
    testsupport::ServerSession session("{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}");

    const std::vector<std::string> codes = {"C0001", "C0002", "C0003", "C0004", "C0005"};
    const std::vector<std::string> barcodes = {"4710063021012", "4710088410114", "4710175560012"};
    std::map<std::string, std::string> names;
    for (const std::string& c : codes) {
        const auto rows = session.Rows(CustomerNameStatement(c));
        names[c] = rows.empty() ? std::string() : rows[0][0];
    }
    std::map<std::pair<std::string, std::string>, Tree> expected;

    manager.SetItem(ItemText(codes[0], barcodes[0]));
    Subject window(testpaths::Program("Dravelin.exe"), "TFormDravelin", manager);
    if (window.Start() < 0)
        throw std::runtime_error("Dravelin.exe did not show");

    const int every = announcements >= 100 ? announcements / 100 : 1;
    const int tenth = announcements / 10;
    std::vector<Resources> first, last;
    std::vector<double> times, series;
    int lookups = 0, failures = 0;
    for (int i = 0; i < announcements && failures == 0; ++i) {
        // Even steps change the customer, odd ones the barcode.
        const std::string& code = codes[static_cast<size_t>((i + 1) / 2) % codes.size()];
        const std::string& barcode = barcodes[static_cast<size_t>(i / 2) % barcodes.size()];
        const double ms = window.Announce(code, names[code], barcode);
        if (ms < 0) {
            std::printf("announcement %d (%s, %s) was not shown\n", i, code.c_str(),
                        barcode.c_str());
            ++failures;
            break;
        }
        times.push_back(ms);
        if (i % 10 == 9) {
            auto key = std::make_pair(code, barcode);
            if (!expected.count(key))
                expected[key] = ExpectedTree(session, code, barcode);
            window.PressEnter();
            if (!SpinUntil(
                    [&] { return Same(testsupport::ReadTree(window.Tree()), expected[key]); },
                    10000)) {
                std::printf("lookup after announcement %d (%s, %s): the tree is not the server's"
                            " rows\n",
                            i, code.c_str(), barcode.c_str());
                ++failures;
            }
            ++lookups;
        }
        if (testsupport::FindMessageBox(nullptr, window.Id(), 0).box) {
            std::printf("a box showed after announcement %d\n", i);
            ++failures;
        }
        if (i % every == 0) {
            const Resources r = window.Usage();
            series.push_back(r.privateMb);
            if (i < tenth)
                first.push_back(r);
            else if (i >= announcements - tenth)
                last.push_back(r);
        }
    }
    const Figures f = Summarize(times);
    std::printf("soak: %d announcements, %d lookups, announcement to fields median %.2f ms "
                "[%.2f-%.2f]\n",
                static_cast<int>(times.size()), lookups, f.median, f.low, f.high);
    std::printf("  private MB, one sample every %d announcements:", every);
    for (size_t k = 0; k < series.size(); ++k)
        std::printf("%s%.2f", k % 20 ? " " : "\n   ", series[k]);
    std::printf("\n");
    if (failures == 0) {
        const Resources a = Mean(first), b = Mean(last);
        std::printf("  means of the first and the last tenth (%zu and %zu samples):\n",
                    first.size(), last.size());
        bool flat = Flat("private MB", a.privateMb, b.privateMb, 0.5);
        flat &= Flat("GDI objects", a.gdi, b.gdi, 3);
        flat &= Flat("USER objects", a.user, b.user, 3);
        flat &= Flat("handles", a.handles, b.handles, 3);
        if (!flat)
            ++failures;
    }
    window.Stop();
    std::printf("soak: %s\n", failures ? "FAILED" : "passed");
    return failures ? 1 : 0;
}

} // namespace bench
