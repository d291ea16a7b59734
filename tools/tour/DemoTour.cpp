// DemoTour.exe: drives the running demo from outside, one step per call, so
// that scripts/demo can take a screenshot between steps. It works the two
// windows as a clerk would: the manager stand-in's clerk window (code,
// barcode, "Send") and the price-history window (Enter in its barcode field,
// a product node opened). Prints UTF-8; exits 1 with a message on stderr when
// a step does not come about.
//
//   DemoTour ready                  both windows shown, the clerk's opened;
//                                   prints their frames
//   DemoTour announce CODE BARCODE  the clerk sends them; waits for the fields
//   DemoTour lookup                 Enter in the barcode field; waits for the tree
//   DemoTour expand                 opens the first product node
//   DemoTour press                  presses the left button on the barcode
//                                   field's button and holds it
//   DemoTour release                releases it there (the lookup runs again)
//   DemoTour menu                   opens the customer name field's edit menu
//                                   with the right button
//   DemoTour close-menu             closes it with Esc
//   DemoTour show                   prints the three fields and the tree
#include "lib/forms/WinApi.h"

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/LookupTexts.h"
#include "tools/probe/CodePageText.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::ControlText;
using testsupport::FindDescendants;
using testsupport::FindTopWindow;
using testsupport::Utf8;

constexpr int kStartMs = 30000;  // the window, the manager it starts, the server's activation
constexpr int kAnswerMs = 10000; // an announcement or a lookup
constexpr int kSettledMs = 500;  // a tree unchanged this long is filled

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ClerkWindow {
    HWND window, code, barcode, send;
};

struct PriceWindow {
    HWND window, code, name, barcode, tree;
};

ClerkWindow FindClerk(int timeoutMs) {
    HWND w = FindTopWindow("QuendalClerk", nullptr, 0, timeoutMs);
    if (!w)
        throw Failure("the manager stand-in's clerk window (Quendal) did not appear");
    const std::vector<HWND> edits = FindDescendants(w, "Edit");
    const std::vector<HWND> buttons = FindDescendants(w, "Button");
    if (edits.size() != 2 || buttons.size() != 1)
        throw Failure("the clerk window lacks its two fields or \"Send\"");
    return {w, edits[0], edits[1], buttons[0]};
}

// The price-history window's three fields, top to bottom: customer code,
// customer name, barcode.
PriceWindow FindPriceWindow(int timeoutMs) {
    HWND w = FindTopWindow("TFormDravelin", nullptr, 0, timeoutMs);
    if (!w)
        throw Failure("the price-history window (Dravelin.exe) did not appear");
    std::vector<HWND> edits = FindDescendants(w, "Edit");
    const std::vector<HWND> trees = FindDescendants(w, WC_TREEVIEWA);
    if (edits.size() != 3 || trees.size() != 1)
        throw Failure("the price-history window lacks its three fields or its tree");
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
        return testsupport::RectIn(a).top < testsupport::RectIn(b).top;
    });
    return {w, edits[0], edits[1], edits[2], trees[0]};
}

// Fails when the window shows an error box, with the box's text.
void ExpectNoErrorBox(HWND window) {
    const testsupport::MessageBoxInfo box =
        testsupport::FindMessageBox(nullptr, testsupport::WindowProcessId(window), 0);
    if (box.box)
        throw Failure("the window shows an error box \"" + Utf8(box.caption) +
                      "\": " + Utf8(box.text));
}

int TreeCount(HWND tree) {
    return static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// X geometry of a window's frame, for cropping a screenshot.
std::string Geometry(HWND window) {
    const RECT r = testsupport::RectIn(window);
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
           std::to_string(r.left) + "+" + std::to_string(r.top);
}

void Ready() {
    // A failed start shows an error box instead of the window.
    testsupport::MessageBoxInfo box;
    bool shown = false;
    testsupport::PumpMessagesUntil(
        [&] {
            HWND w = FindTopWindow("TFormDravelin", nullptr);
            shown = w && IsWindowVisible(w);
            box = testsupport::FindMessageBox(nullptr, 0, 0);
            return shown || box.box;
        },
        kStartMs);
    if (box.box)
        throw Failure("an error box \"" + Utf8(box.caption) + "\" shows: " + Utf8(box.text));
    if (!shown)
        throw Failure("the price-history window (Dravelin.exe) was not shown within " +
                      std::to_string(kStartMs / 1000) + " s");
    const PriceWindow price = FindPriceWindow(0);
    ExpectNoErrorBox(price.window);
    const ClerkWindow clerk = FindClerk(kStartMs);
    // The window starts the manager minimised; the clerk opens it to type.
    if (IsIconic(clerk.window)) {
        PostMessageA(clerk.window, WM_SYSCOMMAND, SC_RESTORE, 0);
        if (!testsupport::PumpMessagesUntil([&] { return !IsIconic(clerk.window); }, kAnswerMs))
            throw Failure("the clerk window did not open from its minimised state");
    }
    std::printf("clerk %s\nwindow %s\n", Geometry(clerk.window).c_str(),
                Geometry(price.window).c_str());
}

void Announce(const std::string& code, const std::string& barcode) {
    const ClerkWindow clerk = FindClerk(0);
    const PriceWindow price = FindPriceWindow(0);
    testsupport::SetControlText(clerk.code, code);
    testsupport::SetControlText(clerk.barcode, barcode);
    const DWORD sent = GetTickCount();
    SendMessageA(clerk.send, BM_CLICK, 0, 0);
    // "close" ends the program: nothing to wait for here.
    if (IsCloseCommand(code)) {
        std::printf("announced \"%s\"\n", code.c_str());
        return;
    }
    const bool arrived = testsupport::PumpMessagesUntil(
        [&] { return ControlText(price.code) == code && ControlText(price.barcode) == barcode; },
        kAnswerMs);
    ExpectNoErrorBox(price.window);
    if (!arrived)
        throw Failure("the window's fields did not show customer " + code + " and barcode " +
                      barcode);
    std::printf("announced %s / %s: the window's fields show them after %lu ms\n", code.c_str(),
                barcode.c_str(), GetTickCount() - sent);
}

void Lookup() {
    const PriceWindow price = FindPriceWindow(0);
    const DWORD pressed = GetTickCount();
    PostMessageA(price.barcode, WM_KEYDOWN, VK_RETURN, 1);
    // The nodes go in one by one while the window queries the server: the
    // tree is filled once its count stops changing.
    int count = 0;
    DWORD changed = GetTickCount();
    testsupport::PumpMessagesUntil(
        [&] {
            const int now = TreeCount(price.tree);
            if (now != count) {
                count = now;
                changed = GetTickCount();
            }
            return count > 0 && GetTickCount() - changed >= kSettledMs;
        },
        kAnswerMs);
    ExpectNoErrorBox(price.window);
    if (count == 0)
        throw Failure("the tree stayed empty after Enter in the barcode field");
    int products = 0;
    for (HTREEITEM p = NextItem(price.tree, nullptr, TVGN_ROOT); p;
         p = NextItem(price.tree, p, TVGN_NEXT))
        ++products;
    std::printf("lookup: %d products, %d nodes in all, filled after %lu ms\n", products, count,
                changed - pressed);
}

void Expand() {
    const PriceWindow price = FindPriceWindow(0);
    HTREEITEM first = NextItem(price.tree, nullptr, TVGN_ROOT);
    if (!first)
        throw Failure("the tree has no product node to expand");
    SendMessageA(price.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(first));
    const auto state =
        SendMessageA(price.tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(first), TVIS_EXPANDED);
    if (!(state & TVIS_EXPANDED))
        throw Failure("the first product node did not open (it may have no sale lines)");
    int lines = 0;
    for (HTREEITEM c = NextItem(price.tree, first, TVGN_CHILD); c;
         c = NextItem(price.tree, c, TVGN_NEXT))
        ++lines;
    std::printf("expanded the first product: %d sale lines\n", lines);
}

// The barcode field's button: the part of the field right of its text area.
POINT BarcodeButton(const PriceWindow& price) {
    RECT window, text;
    GetWindowRect(price.barcode, &window);
    GetClientRect(price.barcode, &text);
    POINT textEnd{text.right, 0};
    MapWindowPoints(price.barcode, nullptr, &textEnd, 1);
    return POINT{(textEnd.x + window.right) / 2, (window.top + window.bottom) / 2};
}

void Press() {
    const PriceWindow price = FindPriceWindow(0);
    testsupport::MouseTo(BarcodeButton(price));
    testsupport::MouseButton(false, true);
    testsupport::PumpMessagesFor(300);
    std::printf("pressed the barcode field's button\n");
}

void Release() {
    const PriceWindow price = FindPriceWindow(0);
    testsupport::MouseButton(false, false);
    testsupport::PumpMessagesFor(500);
    ExpectNoErrorBox(price.window);
    std::printf("released it: %d nodes in the tree\n", TreeCount(price.tree));
}

// The popup menu shown by the window's thread, if any.
HWND OpenPopupMenu(HWND window) {
    HWND menu = FindTopWindow("#32768", nullptr, testsupport::WindowProcessId(window), 0);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

void Menu() {
    const PriceWindow price = FindPriceWindow(0);
    testsupport::Click(testsupport::CentreOf(price.name), true);
    if (!testsupport::PumpMessagesUntil([&] { return OpenPopupMenu(price.window) != nullptr; },
                                        kAnswerMs))
        throw Failure("no edit menu opened on the customer name field");
    std::printf("the customer name field's edit menu is open\n");
}

void CloseMenu() {
    const PriceWindow price = FindPriceWindow(0);
    testsupport::Key(VK_ESCAPE);
    if (!testsupport::PumpMessagesUntil([&] { return OpenPopupMenu(price.window) == nullptr; },
                                        kAnswerMs))
        throw Failure("the edit menu did not close on Esc");
}

void Show() {
    const PriceWindow price = FindPriceWindow(0);
    std::printf("customer code: %s\ncustomer name: %s\nbarcode:       %s\ntree:\n",
                Utf8(ControlText(price.code)).c_str(), Utf8(ControlText(price.name)).c_str(),
                Utf8(ControlText(price.barcode)).c_str());
    for (const testsupport::TreeItem& item : testsupport::ReadTree(price.tree))
        std::printf("  %s%s\n", std::string(4 * static_cast<size_t>(item.level), ' ').c_str(),
                    Utf8(item.text).c_str());
}

int Usage() {
    std::fprintf(stderr, "usage: DemoTour ready | announce CODE BARCODE | lookup | expand | press |"
                         " release | menu | close-menu | show\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Lines end in LF alone, as the script reading them expects.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string step = argc > 1 ? argv[1] : "";
    try {
        if (step == "ready" && argc == 2)
            Ready();
        else if (step == "announce" && argc == 4)
            Announce(argv[2], argv[3]);
        else if (step == "lookup" && argc == 2)
            Lookup();
        else if (step == "expand" && argc == 2)
            Expand();
        else if (step == "press" && argc == 2)
            Press();
        else if (step == "release" && argc == 2)
            Release();
        else if (step == "menu" && argc == 2)
            Menu();
        else if (step == "close-menu" && argc == 2)
            CloseMenu();
        else if (step == "show" && argc == 2)
            Show();
        else
            return Usage();
    } catch (const Failure& failure) {
        std::fprintf(stderr, "DemoTour %s: %s\n", step.c_str(), failure.what());
        return 1;
    }
    return 0;
}
