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
#include "tools/probe/WindowProbe.h"

#include <algorithm>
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

// Under Wine the object and handle counts of another process read 0.
bool Flat(const char* what, double first, double last, double slack) {
    const bool flat = last <= first * 1.05 + slack;
    std::printf("  %-14s first %.0f, last %.0f: %s\n", what, first, last, flat ? "flat" : "GREW");
    return flat;
}

} // namespace

namespace {

struct SoakRun {
    std::map<std::string, std::string> names;
    std::map<std::pair<std::string, std::string>, Tree> expected;
    testsupport::ManagerControl& manager;
    testsupport::ServerSession& session;
};

struct SoakFigures {
    bool ok = false;
    Resources first, last;    // means over the first tenth (after the warm-up) and the last
    double largestStepMb = 0; // between two samples after the warm-up
};

const std::vector<std::string> kCodes = {"C0001", "C0002", "C0003", "C0004", "C0005"};
const std::vector<std::string> kBarcodes = {"4710063021012", "4710088410114", "4710175560012"};

SoakFigures Soak(SoakRun& run, int announcements, bool onFloor) {
    const char* who = onFloor ? "floor" : "window";
    run.manager.SetItem(ItemText(kCodes[0], kBarcodes[0]));
    Subject window(testpaths::Program(onFloor ? "BenchFloor.exe" : "Dravelin.exe"),
                   onFloor ? "BenchFloor" : "TFormDravelin", run.manager);
    if (window.Start() < 0)
        throw std::runtime_error(std::string(who) + " did not show");

    const int every = announcements >= 100 ? announcements / 100 : 1;
    const int tenth = announcements / 10;
    // Both programs' heaps take one step of about a megabyte in their first
    // few dozen announcements; the first tenth is counted after it.
    const int warmUp = std::min(100, tenth);
    std::vector<Resources> first, last;
    std::vector<double> times, series;
    double largestStep = 0;
    int lookups = 0, failures = 0;
    for (int i = 0; i < announcements && failures == 0; ++i) {
        // Even steps change the customer, odd ones the barcode.
        const std::string& code = kCodes[static_cast<size_t>((i + 1) / 2) % kCodes.size()];
        const std::string& barcode = kBarcodes[static_cast<size_t>(i / 2) % kBarcodes.size()];
        const double ms = window.Announce(code, run.names[code], barcode);
        if (ms < 0) {
            std::printf("%s: announcement %d (%s, %s) was not shown\n", who, i, code.c_str(),
                        barcode.c_str());
            ++failures;
            break;
        }
        times.push_back(ms);
        if (i % 10 == 9) {
            auto key = std::make_pair(code, barcode);
            if (!run.expected.count(key))
                run.expected[key] = ExpectedTree(run.session, code, barcode);
            window.PressEnter();
            if (!SpinUntil(
                    [&] { return Same(testsupport::ReadTree(window.Tree()), run.expected[key]); },
                    10000)) {
                std::printf("%s: lookup after announcement %d (%s, %s): the tree is not the"
                            " server's rows\n",
                            who, i, code.c_str(), barcode.c_str());
                ++failures;
            }
            ++lookups;
        }
        if (testsupport::FindMessageBox(nullptr, window.Id(), 0).box) {
            std::printf("%s: a box showed after announcement %d\n", who, i);
            ++failures;
        }
        if (i % every == 0) {
            const Resources r = window.Usage();
            if (i > warmUp && !series.empty())
                largestStep = std::max(largestStep, r.privateMb - series.back());
            series.push_back(r.privateMb);
            if (i >= warmUp && i < warmUp + tenth)
                first.push_back(r);
            else if (i >= announcements - tenth)
                last.push_back(r);
        }
    }
    window.Stop();
    const Figures f = Summarize(times);
    std::printf("%s: %d announcements shown, %d lookups matched the server, announcement to "
                "fields median %.2f ms [%.2f-%.2f]\n",
                who, static_cast<int>(times.size()), lookups, f.median, f.low, f.high);
    std::printf("  private MB, one sample every %d announcements:", every);
    for (size_t k = 0; k < series.size(); ++k)
        std::printf("%s%.2f", k % 20 ? " " : "\n   ", series[k]);
    std::printf("\n");
    SoakFigures figures;
    figures.ok = failures == 0;
    figures.first = Mean(first);
    figures.last = Mean(last);
    figures.largestStepMb = largestStep;
    return figures;
}

} // namespace

int RunSoak(int announcements, bool onFloor) {
    testsupport::AppServerLog server;
    testsupport::ManagerControl manager;
    if (!manager.Start())
        throw std::runtime_error("Quendal.exe did not start");
    testsupport::ServerSession session("{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}");
    SoakRun run{{}, {}, manager, session};
    for (const std::string& c : kCodes) {
        const auto rows = session.Rows(CustomerNameStatement(c));
        run.names[c] = rows.empty() ? std::string() : rows[0][0];
    }

    // Wine's own DDE and COM machinery keeps about a hundred bytes per
    // announcement, window or not: the window's memory may grow as much as
    // the bare floor's does over the same run, no more. Wine's heap takes
    // memory a segment at a time (a step of about 1 MB, in either program at
    // any moment of a short run), so the window's largest single step is left
    // out of its growth: a leak shows as growth spread over the run.
    const SoakFigures window = Soak(run, announcements, onFloor);
    bool ok = window.ok;
    if (ok && !onFloor) {
        const SoakFigures floor = Soak(run, announcements, true);
        ok = floor.ok;
        const double grew = window.last.privateMb - window.first.privateMb - window.largestStepMb;
        const double floorGrew = floor.last.privateMb - floor.first.privateMb;
        const bool flat = grew <= floorGrew * 1.25 + 0.25;
        std::printf(
            "  private MB (means of the first tenth after the warm-up and the last tenth): window "
            "%.2f -> %.2f, "
            "floor %.2f -> %.2f: %s\n",
            window.first.privateMb, window.last.privateMb, floor.first.privateMb,
            floor.last.privateMb, flat ? "flat beside the floor" : "GREW beyond the floor");
        ok &= flat;
    }
    ok &= Flat("GDI objects", window.first.gdi, window.last.gdi, 3);
    ok &= Flat("USER objects", window.first.user, window.last.user, 3);
    ok &= Flat("handles", window.first.handles, window.last.handles, 3);
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace bench
