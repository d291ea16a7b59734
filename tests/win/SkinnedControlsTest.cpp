// The skinned controls of the window made in this process from its own
// description, driven as a clerk drives them (SendInput): the barcode field's
// button (with and without its skin object), the fields' edit menu read from
// the open menu itself, the tree's two scroll bars, and every control's plain
// look when the description holds no skin.
#include <gtest/gtest.h>

#include "lib/forms/WinApi.h"

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/forms/FormLoader.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/FormUnderTest.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/ServerCalls.h"
#include "tests/win/support/SkinVariants.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::CentreOf;
using testsupport::FormUnderTest;
using testsupport::RectIn;

// Shows the real form, drives it with mouse and keyboard input and reads the outcome back from the
// controls and their window handles. The server log, manager and server session are made once for
// the suite, while Open gives a test its own form and brings it to the foreground. Input is merely
// queued when it is sent, so a test pumps messages before it checks a result. The edit menu runs a
// message loop of its own, so a timer callback reads it and passes what it saw back through
// g_openMenu.
constexpr const char* kServerClass = "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";

RECT Bounds(HWND window) {
    return RectIn(window, GetParent(window));
}
int WidthOf(HWND window) {
    RECT r = Bounds(window);
    return r.right - r.left;
}
int HeightOf(HWND window) {
    RECT r = Bounds(window);
    return r.bottom - r.top;
}

// WM_GETFONT answers null for a control on the system font. GetObject then fails and the zeroed
// structure comes back, so the caller compares against an empty face name.
LOGFONTA FontOf(HWND window) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// A null text leaves the clipboard empty. The ASSERT returns from this function alone, so the
// calling test goes on after a failure here.
void SetClipboardText(HWND owner, const char* text) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Makes the owner window the clipboard's owner, which SetClipboardData below depends on; the
    // caller therefore passes a real window.
    EmptyClipboard();
    if (text) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        // CF_TEXT ends at its null character, so the terminator is copied too.
        memcpy(GlobalLock(memory), text, strlen(text) + 1);
        GlobalUnlock(memory);
        // From here the system owns the memory; freeing it in this function would break the
        // clipboard's contents.
        SetClipboardData(CF_TEXT, memory);
    }
    CloseClipboard();
}

class SkinnedControlsTest : public ::testing::Test {
protected:
    // Runs once for the suite. COM comes first because what follows may need it, and the session
    // comes last, when the log and the manager already exist.
    static void SetUpTestSuite() {
        CoInitialize(nullptr);
        server_ = new testsupport::AppServerLog;
        manager_ = new testsupport::ManagerControl;
        ASSERT_TRUE(manager_->Start());
        // The same two values that the square-button test later puts into bsSkinEdit1 and
        // bsSkinEdit3.
        ASSERT_TRUE(manager_->SetItem("C0008\r\n4710063021012\r\n")); // two products
        session_ = new testsupport::ServerSession(kServerClass);
    }
    // Deletes in the reverse order of creation and before COM closes, which destructors of static
    // objects would run too late to do.
    static void TearDownTestSuite() {
        delete session_;
        delete manager_;
        delete server_;
        CoUninitialize();
    }
    void TearDown() override { form_.reset(); }

    // The reference is good until the next Open or TearDown. On a repeated call the new form is
    // built before the old one is destroyed.
    TFormDravelin& Open(const std::string& description) {
        form_ = std::make_unique<FormUnderTest>(description);
        form_->Form().Show();
        // SendInput delivers keys to the foreground window, so without this the typing could land
        // in another program.
        SetForegroundWindow(form_->Form().Handle());
        form_->PumpFor(100);
        return form_->Form();
    }
    // Waits a fixed time, which also suits checks that something did not happen; PumpUntil fits
    // where a result is awaited.
    void Pump(int ms = 150) { form_->PumpFor(ms); }

    static testsupport::AppServerLog* server_;
    static testsupport::ManagerControl* manager_;
    static testsupport::ServerSession* session_;
    std::unique_ptr<FormUnderTest> form_;
};
testsupport::AppServerLog* SkinnedControlsTest::server_ = nullptr;
testsupport::ManagerControl* SkinnedControlsTest::manager_ = nullptr;
testsupport::ServerSession* SkinnedControlsTest::session_ = nullptr;

// The look of each control with the product skin and with none: heights,
// fonts, colours and a pixel of the panel's lower edge as the screen shows it.
TEST_F(SkinnedControlsTest, EachControlDrawsFromItsSkinObjectOrPlainWithoutASkin) {
    const struct {
        const char* what;
        std::string description;
        int fieldHeight;
        // Right and bottom are exclusive. With the skin the 20 by 20 button sits one pixel inside
        // the 204 by 22 field, ending at 203 and 21; without it the button fills the last 20
        // columns, 184 to 204, at full height.
        RECT button; // in the barcode field's window, 204 wide
        const char* labelFont;
        // A negative height counts the characters alone, a positive one the whole cell, so -13
        // here and the fields' 14 are different measures.
        int labelHeight;
        COLORREF labelColour, panelEdge, treeBackground;
    } looks[] = {
        {"skinned", forms::DescriptionResource("TFORMDRAVELIN"), 22, RECT{183, 1, 203, 21}, "Arial",
         -13, RGB(0x33, 0x47, 0x5A), RGB(0xC9, 0xD0, 0xD8), RGB(255, 255, 255)},
        {"without a skin", testsupport::DescriptionWithoutSkin(), 20, RECT{184, 0, 204, 20},
         "MS Sans Serif", -11, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNSHADOW),
         GetSysColor(COLOR_WINDOW)},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.what);
        TFormDravelin& form = Open(look.description);
        for (forms::TbsSkinEdit* field : {form.bsSkinEdit1, form.bsSkinEdit2, form.bsSkinEdit3}) {
            EXPECT_EQ(HeightOf(field->Handle()), look.fieldHeight) << field->Name;
            LOGFONTA font = FontOf(field->Handle());
            // The fields' font is checked against constants, not against the look: with or without
            // the skin it stays the same, and the height of the field is what changes.
            EXPECT_STREQ(font.lfFaceName, "Arial") << field->Name;
            EXPECT_EQ(font.lfHeight, 14) << field->Name;
            EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET) << field->Name;
        }
        RECT button = form.bsSkinEdit3->ButtonRect();
        EXPECT_TRUE(EqualRect(&button, &look.button))
            << button.left << "," << button.top << "," << button.right << "," << button.bottom;
        for (forms::TbsSkinStdLabel* label :
             {form.bsSkinStdLabel1, form.bsSkinStdLabel2, form.bsSkinStdLabel3}) {
            forms::TFont font = label->ShownFont();
            EXPECT_EQ(font.Name, look.labelFont) << label->Name;
            EXPECT_EQ(font.Height, look.labelHeight) << label->Name;
            // ColorToRGB resolves system colours first, so a colour from the skin and one from
            // GetSysColor can be compared alike.
            EXPECT_EQ(forms::ColorToRGB(font.Color), look.labelColour) << label->Name;
            EXPECT_EQ(font.Charset, DEFAULT_CHARSET) << label->Name;
        }
        HWND tree = form.bsSkinTreeView1->Handle();
        LOGFONTA treeFont = FontOf(tree);
        EXPECT_STREQ(treeFont.lfFaceName, "Arial");
        EXPECT_EQ(treeFont.lfHeight, 14);
        EXPECT_EQ(treeFont.lfCharSet, DEFAULT_CHARSET);
        // The tree answers -1 when no background was set, so this also requires the plain look to
        // set the window colour explicitly.
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0)),
                  look.treeBackground);

        HWND panel = form.bsSkinPanel1->Handle();
        // Paints what is still pending; otherwise GetPixel could read the panel before its edge is
        // drawn.
        UpdateWindow(panel);
        HDC dc = GetDC(panel);
        // The middle of the last row, clear of the corners. GetDC covers the client area, so the
        // edge has to be drawn inside it.
        COLORREF edge = GetPixel(dc, WidthOf(panel) / 2, HeightOf(panel) - 1);
        ReleaseDC(panel, dc);
        EXPECT_EQ(edge, look.panelEdge) << std::hex << edge;
        EXPECT_FALSE(IsWindowVisible(form.bsSkinScrollBar1->Handle()));
        EXPECT_FALSE(IsWindowVisible(form.bsSkinScrollBar2->Handle()));
    }
}

// Renamed by a letter's case, the object is gone: names match byte for byte.
TEST_F(SkinnedControlsTest, WithoutItsSkinObjectTheBarcodeFieldKeepsASquareButtonThatLooksUp) {
    TFormDravelin& form = Open(testsupport::DescriptionWithSkinIndex([](std::string& index) {
        size_t at = index.find("[buttonedit]");
        ASSERT_NE(at, std::string::npos);
        // The 12 characters replaced are the whole "[buttonedit]", and the new name has the same
        // length, so the rest of the index keeps its place.
        index.replace(at, 12, "[buttonEdit]");
    }));
    forms::TbsSkinEdit* barcode = form.bsSkinEdit3;
    EXPECT_EQ(HeightOf(barcode->Handle()), 20) << "the field's default height";
    EXPECT_EQ(HeightOf(form.bsSkinEdit1->Handle()), 22) << "the other fields keep their object";
    RECT button = barcode->ButtonRect();
    // Starts at 204 - 20 = 184, the same rectangle as in the look without a skin.
    const RECT square{204 - 20, 0, 204, 20};
    EXPECT_TRUE(EqualRect(&button, &square));

    form.bsSkinEdit1->SetText("C0008");
    barcode->SetText("4710063021012"); // two products
    // Puts the focus elsewhere first, so that finding it on the barcode field later can be
    // credited to the click.
    form.bsSkinEdit1->SetFocus();
    testsupport::Click(CentreOf(barcode->Handle(), button));
    // The lookup goes to the server and takes an unknown time, so this waits for the first tree
    // item, for 5 seconds at most.
    ASSERT_TRUE(form_->PumpUntil(
        [&] { return SendMessageA(form.bsSkinTreeView1->Handle(), TVM_GETCOUNT, 0, 0) > 0; },
        5000));
    EXPECT_EQ(GetFocus(), barcode->Handle()) << "the click focused the field";
    std::vector<testsupport::TreeItem> tree = testsupport::ReadTree(form.bsSkinTreeView1->Handle());
    ASSERT_FALSE(tree.empty());
    // The blank after the code is part of the check: without it a code such as P003S would pass
    // too.
    EXPECT_EQ(tree[0].text.substr(0, 5), "P003 ");
}

TEST_F(SkinnedControlsTest, TheButtonFiresOnReleaseOverItOnceForEachClick) {
    TFormDravelin& form = Open(forms::DescriptionResource("TFORMDRAVELIN"));
    forms::TbsSkinEdit* barcode = form.bsSkinEdit3;
    std::vector<HWND> focusAtClick;
    // Replaces the form's own handler, so clicks here start no lookup. The list's size counts the
    // events, and its entries tell where the focus was at each.
    barcode->OnButtonClick = [&](forms::TComponent*) { focusAtClick.push_back(GetFocus()); };
    const POINT onButton = CentreOf(barcode->Handle(), barcode->ButtonRect());
    const POINT onText = CentreOf(barcode->Handle(), RECT{0, 0, 60, 20});
    const POINT elsewhere = CentreOf(form.bsSkinEdit1->Handle());
    using namespace testsupport;

    // Press, then release over the button: drawn pressed in between; the
    // field, which lacked it, has the focus when the event runs.
    form.bsSkinEdit1->SetFocus();
    MouseTo(onButton);
    MouseButton(false, true);
    Pump();
    EXPECT_TRUE(barcode->ButtonDrawnPressed());
    EXPECT_TRUE(focusAtClick.empty()) << "nothing fires on the press";
    EXPECT_EQ(GetFocus(), form.bsSkinEdit1->Handle()) << "the press takes no focus";
    MouseButton(false, false);
    Pump();
    EXPECT_FALSE(barcode->ButtonDrawnPressed());
    // One entry holding the field's handle proves two things: the event fired once, and the focus
    // had moved before it ran.
    EXPECT_EQ(focusAtClick, std::vector<HWND>{barcode->Handle()});

    const struct {
        const char* what;
        // Kept as separate steps so that messages are handled between them; a step can then check
        // how the button is drawn halfway through.
        std::vector<std::function<void()>> steps;
        size_t clicks;
    } cases[] = {
        {"a double-click", {[&] { Click(onButton); }, [&] { Click(onButton); }}, 2},
        {"a press on the button, released elsewhere",
         {[&] { MouseTo(onButton); }, [&] { MouseButton(false, true); },
          [&] { MouseTo(elsewhere); },
          [&] {
              EXPECT_FALSE(barcode->ButtonDrawnPressed()) << "drawn released outside the field";
          },
          [&] { MouseButton(false, false); }},
         0},
        {"a press on the text, released over the button",
         {[&] { MouseTo(onText); }, [&] { MouseButton(false, true); }, [&] { MouseTo(onButton); },
          [&] { MouseButton(false, false); }},
         0},
    };
    // In the double-click case Windows reports the second press as a double-click message instead
    // of a plain press, and the button still has to count it, hence 2.
    for (const auto& c : cases) {
        focusAtClick.clear();
        for (const auto& step : c.steps) {
            step();
            // Short enough to keep two clicks within the usual double-click time of half a second.
            Pump(50);
        }
        // Gives a late event time to arrive; without it a case that expects 0 could pass too
        // early.
        Pump();
        EXPECT_EQ(focusAtClick.size(), c.clicks) << c.what;
        EXPECT_FALSE(barcode->ButtonDrawnPressed()) << c.what;
    }
}

// What the open menu holds: each item's text ("-" for a separator) and
// whether it is enabled, and where it opened. Read by a timer inside the
// menu's own loop, which then closes it or clicks an item.
struct OpenMenu {
    std::vector<std::pair<std::string, bool>> items;
    POINT topLeft{};
    // Starts true and is combined with each item's flag, so one item that is not owner-drawn turns
    // it false for good. An empty menu leaves it true, which the comparison of items catches.
    bool ownerDrawn = true;
    bool seen = false;
    // Positions start at 0 and count the separators: Undo 0, separator 1, Cut 2, Copy 3, Paste 4.
    int choose = -1; // clicks the item at this position; -1: closes the menu
};
// A timer callback gets no argument of its own, so the test passes its OpenMenu through here. It
// is set before the timer starts and cleared after the timer is stopped.
OpenMenu* g_openMenu = nullptr;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the system's window class for popup menus. Until one is visible the ticks return
    // here and the timer simply tries again.
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup) || !g_openMenu)
        return;
    OpenMenu& m = *g_openMenu;
    auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    // The first tick has already read the items. A menu found at a later tick did not close on the
    // click, and ending it lets the test leave the menu's loop.
    if (m.seen) {
        EndMenu(); // still open after the click
        return;
    }
    m.seen = true;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        // TRUE asks by position, as the separators need not have ids to be found by.
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        m.ownerDrawn = m.ownerDrawn && (info.fType & MFT_OWNERDRAW);
        char text[64] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        m.items.emplace_back((info.fType & MFT_SEPARATOR) ? "-" : text,
                             !(info.fState & MFS_DISABLED));
    }
    RECT r;
    GetWindowRect(popup, &r);
    m.topLeft = POINT{r.left, r.top};
    RECT item;
    // With a null window the system finds the popup that shows this menu and gives screen
    // coordinates. If that fails, the menu is closed instead of being left open.
    if (m.choose >= 0 && GetMenuItemRect(nullptr, menu, static_cast<UINT>(m.choose), &item)) {
        // The click is queued and reaches the menu's loop after this callback has returned.
        testsupport::Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    } else {
        EndMenu();
    }
}

TEST_F(SkinnedControlsTest, TheEditMenuIsBuiltFromTheFieldsStateEachTimeItOpens) {
    TFormDravelin& form = Open(forms::DescriptionResource("TFORMDRAVELIN"));
    HWND window = form.Handle();
    // Inside this test the name hides the fixture's Open method, so the form has to be opened
    // before this declaration.
    enum class Open { RightClick, MenuKey, ShiftF10 };
    const struct {
        const char* what;
        forms::TbsSkinEdit* field;
        const char* clipboard; // null: empty
        bool undoable;         // empty, after typing a letter and deleting it
        bool readOnly;
        const char* text; // all of it selected
        Open open;
        // The two separators have no entry. Select All is off in these cases because the field is
        // either empty or already selected throughout.
        std::vector<bool> enabled; // Undo Cut Copy Paste Delete SelectAll
        int choose = -1;           // then clicks the item at this position
    } cases[] = {
        {"empty field, empty clipboard",
         form.bsSkinEdit2,
         nullptr,
         false,
         false,
         "",
         Open::RightClick,
         {false, false, false, false, false, false}},
        {"empty field, text on the clipboard, chosen Paste",
         form.bsSkinEdit2,
         "pasted",
         false,
         false,
         "",
         Open::MenuKey,
         {false, false, false, true, false, false},
         4},
        {"empty field that can undo",
         form.bsSkinEdit1,
         nullptr,
         true,
         false,
         "",
         Open::ShiftF10,
         {true, false, false, false, false, false}},
        {"all selected in a read-only field",
         form.bsSkinEdit3,
         "x",
         false,
         true,
         "abc",
         Open::RightClick,
         {false, false, true, false, false, false}},
        {"all selected",
         form.bsSkinEdit3,
         "x",
         false,
         false,
         "abc",
         Open::MenuKey,
         {false, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forms::TbsSkinEdit* field = c.field;
        HWND edit = field->Handle();
        SetClipboardText(window, c.clipboard);
        field->SetText(c.text);
        field->SetFocus();
        SendMessageA(edit, EM_SETSEL, 0, -1);
        // Drops what SetText may have left to undo, so that Undo is enabled by the typing below
        // and by nothing else.
        SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
        if (c.undoable) {
            testsupport::Key('X');
            testsupport::Key(VK_BACK);
            Pump();
            ASSERT_EQ(testsupport::ControlText(edit), "");
            ASSERT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
        }
        // Set after the text and typing are done, since a read-only edit control refuses keys, and
        // switched off again once the menu is gone.
        field->ReadOnly = c.readOnly;

        OpenMenu shown;
        shown.choose = c.choose;
        g_openMenu = &shown;
        // Started before the menu opens, because from then on the menu's own loop is what
        // dispatches messages. Without a window the system picks the id, which KillTimer needs.
        UINT_PTR timer = SetTimer(nullptr, 0, 50, &ReadOpenMenu);
        // A point near the field's upper left, well away from its centre, so a menu opened at the
        // pointer can be told from one opened by the keyboard.
        const POINT pointer = CentreOf(edit, RECT{10, 4, 12, 6});
        POINT expected = CentreOf(edit);
        if (c.open == Open::RightClick) {
            testsupport::Click(pointer, true);
            expected = pointer;
        } else if (c.open == Open::MenuKey) {
            testsupport::Key(VK_APPS);
        } else {
            testsupport::KeyWith(VK_SHIFT, VK_F10);
        }
        form_->PumpUntil([&] { return shown.seen; }, 3000);
        // The timer still runs during this wait: a chosen item gets its click handled, and a menu
        // left open is closed by the next tick.
        Pump();
        KillTimer(nullptr, timer);
        g_openMenu = nullptr;
        field->ReadOnly = false;
        // Checked after the timer, the pointer and ReadOnly are put back, because a failure leaves
        // the test at once while shown is a local object.
        ASSERT_TRUE(shown.seen) << "no menu opened";

        std::vector<std::pair<std::string, bool>> expectedItems{{"Undo", c.enabled[0]},
                                                                {"-", false},
                                                                {"Cut", c.enabled[1]},
                                                                {"Copy", c.enabled[2]},
                                                                {"Paste", c.enabled[3]},
                                                                {"Delete", c.enabled[4]},
                                                                {"-", false},
                                                                {"Select All", c.enabled[5]}};
        // The state a separator carries says nothing to the user, so it is levelled to the false
        // used in the expected list.
        for (auto& item : shown.items)
            if (item.first == "-")
                item.second = false;
        EXPECT_EQ(shown.items, expectedItems);
        EXPECT_TRUE(shown.ownerDrawn);
        EXPECT_EQ(shown.topLeft.x, expected.x);
        EXPECT_EQ(shown.topLeft.y, expected.y);
        // A menu window that still exists but is hidden counts as closed, so visibility is tested
        // as well.
        EXPECT_EQ(FindWindowA("#32768", nullptr) && IsWindowVisible(FindWindowA("#32768", nullptr)),
                  false)
            << "the menu closed";
        if (c.choose >= 0) {
            EXPECT_EQ(field->Text(), "pasted") << "the chosen item acted on the field";
        }
        field->SetText("");
    }
}

TEST_F(SkinnedControlsTest, TheTreesBarsShowWhenItOverflowsAndScrollIt) {
    TFormDravelin& form = Open(forms::DescriptionResource("TFORMDRAVELIN"));
    forms::TbsSkinTreeView* treeView = form.bsSkinTreeView1;
    forms::TbsSkinScrollBar* vertical = form.bsSkinScrollBar2;
    forms::TbsSkinScrollBar* horizontal = form.bsSkinScrollBar1;
    HWND tree = treeView->Handle();
    forms::TTreeNode* first = treeView->Items.Add("P0001        ,first,$1");
    // Children of a collapsed node take no row, so the tree shows two rows until the first product
    // is opened.
    for (int i = 0; i < 40; ++i)
        treeView->Items.AddChild(first, "2025/01/" + std::to_string(i + 1) + ",1,1");
    treeView->Items.Add("P0002        ,second,$2");
    Pump();
    EXPECT_FALSE(IsWindowVisible(vertical->Handle())) << "two rows fit";
    EXPECT_EQ(WidthOf(tree), 294);

    // The clerk opens the first product with the keyboard.
    treeView->SetFocus();
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET,
                 SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // The right arrow opens the selected node. That makes 2 products and 40 children, the 42 rows
    // that no longer fit.
    testsupport::Key(VK_RIGHT);
    Pump();
    ASSERT_TRUE(IsWindowVisible(vertical->Handle())) << "42 rows do not fit";
    EXPECT_FALSE(IsWindowVisible(horizontal->Handle()));
    EXPECT_EQ(WidthOf(tree), 294 - vertical->Width) << "the tree narrowed by the bar";
    EXPECT_EQ(HeightOf(tree), 290);
    // The tree keeps its scroll range even though its own bar is not shown, and the skinned bar
    // has to mirror these values.
    auto treeScroll = [&] {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(tree, SB_VERT, &info);
        return info;
    };
    EXPECT_EQ(vertical->Max, treeScroll().nMax);
    EXPECT_EQ(vertical->PageSize, SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0));
    EXPECT_EQ(vertical->Position, 0);
    RECT treeClient;
    GetClientRect(tree, &treeClient);
    // If the tree's own bar were showing, the client area would be narrower by that bar's width.
    EXPECT_EQ(treeClient.right, WidthOf(tree) - 4) << "the tree's own bar takes no room";

    // Its down arrow, a click on the track below the thumb, then the thumb
    // dragged to the end.
    const skin::ScrollLayout layout = vertical->Layout();
    const int across = vertical->Width / 2;
    // The rectangle has no width and runs from the end of the track to the bottom of the bar, so
    // its centre is the middle of the down arrow.
    testsupport::Click(
        CentreOf(vertical->Handle(), RECT{across, layout.trackEnd, across, vertical->Height}));
    Pump();
    EXPECT_EQ(vertical->Position, 1);
    EXPECT_EQ(treeScroll().nPos, 1) << "the arrow scrolled the tree a row";
    // A rectangle without size is a single point: two pixels above the arrow, on the track and
    // below a thumb that is still near the top.
    testsupport::Click(CentreOf(vertical->Handle(),
                                RECT{across, layout.trackEnd - 2, across, layout.trackEnd - 2}));
    Pump();
    EXPECT_EQ(vertical->Position, 1 + vertical->PageSize) << "the track scrolled a page";
    EXPECT_EQ(treeScroll().nPos, vertical->Position);
    // Read again because the thumb has moved; the earlier layout would put the press on the track
    // instead.
    const skin::ScrollLayout now = vertical->Layout();
    const int thumbMiddle = (now.thumbStart + now.thumbEnd) / 2;
    // Ends 40 pixels past the bottom of the bar, so the position must stop at its limit and not
    // follow the pointer.
    testsupport::Drag(CentreOf(vertical->Handle(), RECT{across, thumbMiddle, across, thumbMiddle}),
                      CentreOf(vertical->Handle(),
                               RECT{across, vertical->Height + 40, across, vertical->Height + 40}));
    Pump();
    // The last position is the one where the final page just fits: with Max 41 and a page of 18 it
    // would be 24, showing rows 24 to 41.
    EXPECT_EQ(vertical->Position, vertical->Max - vertical->PageSize + 1);
    EXPECT_EQ(treeScroll().nPos, vertical->Position) << "the thumb scrolled the tree to the end";

    // A node wider than the tree brings the horizontal bar, drawn as the one
    // beside the vertical bar.
    treeView->Items.Add("P0003        ," + std::string(120, 'W') + ",$3");
    Pump();
    ASSERT_TRUE(IsWindowVisible(horizontal->Handle()));
    EXPECT_TRUE(horizontal->Both());
    EXPECT_EQ(HeightOf(tree), 290 - horizontal->Height);

    // Closed again, every row fits: the vertical bar goes, the tree widens.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET,
                 SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    treeView->SetFocus();
    // The left arrow closes the selected node, leaving three product rows. The wide one is among
    // them, so the horizontal bar must stay.
    testsupport::Key(VK_LEFT);
    Pump();
    EXPECT_FALSE(IsWindowVisible(vertical->Handle()));
    EXPECT_EQ(WidthOf(tree), 294);
    EXPECT_TRUE(IsWindowVisible(horizontal->Handle()));
    // The remaining bar has to notice that its neighbour went and stop drawing itself as one of
    // two.
    EXPECT_FALSE(horizontal->Both());

    treeView->Items.Clear();
    Pump();
    EXPECT_FALSE(IsWindowVisible(horizontal->Handle()));
    // With no items left the tree has its full size again, which shows that the height given up to
    // the horizontal bar was returned.
    EXPECT_EQ(HeightOf(tree), 290);
}

} // namespace
