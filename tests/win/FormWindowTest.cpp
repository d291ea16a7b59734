// The window built in this process from the program's own description, with
// the real partners running: creation and Loaded order, layout, captions,
// styles, tab order, the edits' change and key rules, exceptions in events,
// and load failures. (The layout at 120 pixels per inch: StartupDpiTest.)
#include <gtest/gtest.h>

#include "lib/forms/WinApi.h"

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>

#include "lib/forms/Application.h"
#include "lib/forms/Exceptions.h"
#include "lib/forms/FormLoader.h"
#include "lib/forms/WindowDescription.h"
#include "lib/remote/ClientDataSet.h"
#include "src/FrmDravelin.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/BoxWatcher.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/TreeItemOps.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace {

using testsupport::RectIn;

// Keeps creation and loading apart, since the two orders differ: a container is created before its
// controls but finishes loading after them. After a failed load, an empty `loaded` shows that no
// component got as far as its Loaded step.
class Recorder : public forms::LoadObserver {
public:
    void Created(forms::TComponent& c) override { created.push_back(c.Name); }
    void Loaded(forms::TComponent& c) override { loaded.push_back(c.Name); }
    std::vector<std::string> created, loaded;
};

// Holds a size instead of right and bottom edges, so the tables of expected places give left, top,
// width and height. The two operators let EXPECT_EQ compare such values and print them.
struct Rect {
    long left, top, width, height;
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};
// gtest finds this by argument-dependent lookup, so it has to stay in Rect's own namespace;
// without it a failed comparison would print raw bytes. {77, 5, 121, 22} prints as "77,5 121x22".
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}
// Meant for child controls: for a top-level popup GetParent would return the owner. Edges 77, 5,
// 198, 27 become 77,5 121x22.
Rect InParent(forms::TWinControl* c) {
    RECT r = RectIn(c->Handle(), GetParent(c->Handle()));
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Gives two lower-case digits for each byte, so captions can be compared without regard to the
// encoding of this source.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: as a signed char 0xbe would be negative and the shifted value
    // would index before the table. Here 0xbe gives 11 and 14, hence "be".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The partners, the application and form_ are built once and shared by all tests of the suite. A
// test that changes form_ therefore has to put back the handlers, texts and nodes it touched.
class FormWindowTest : public ::testing::Test {
protected:
    // The order matters: loading the description connects to the partners, so both must be up
    // before ReadComponent runs, and the form needs the initialized application as its owner.
    static void SetUpTestSuite() {
        server_ = new testsupport::AppServerLog;
        manager_ = new testsupport::ManagerControl;
        // A failure returns from this function at once, leaving app_ and form_ null; the deletes
        // in TearDownTestSuite accept null pointers.
        ASSERT_TRUE(manager_->Start());
        app_ = new forms::TApplication;
        app_->Initialize();
        form_ = new TFormDravelin(app_);
        forms::ReadComponent(*form_, forms::DescriptionResource("TFORMDRAVELIN"), &recorder_);
        form_->CreateHandle();
    }
    // Runs in the reverse order of the setup, so the form goes while its partners are still there.
    // form_ is only cleared, never deleted here, because its owner destroys it.
    static void TearDownTestSuite() {
        delete app_; // with the form
        app_ = nullptr;
        form_ = nullptr;
        delete manager_;
        delete server_;
    }
    // Messages waiting for the window, through the application's own filters.
    static void Pump() { app_->ProcessMessages(); }
    // A window of its own, for the tests that show one (the show event and
    // the first activation's focus happen once); the others share form_,
    // which stays hidden, so that no test depends on another's running first.
    static std::unique_ptr<TFormDravelin> NewWindow() {
        // The application is the owner, yet the unique_ptr ends the window with its test, well
        // before app_ is deleted. No observer is passed to the load, so recorder_ keeps the names
        // of the shared form alone.
        auto form = std::make_unique<TFormDravelin>(app_);
        forms::ReadComponent(*form, forms::DescriptionResource("TFORMDRAVELIN"));
        form->CreateHandle();
        return form;
    }
    // Long enough for synthesized input to arrive and be handled.
    static void PumpFor(int ms) {
        // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32. The loop tests at its end, so messages are pumped at least once even for 0
        // ms.
        const DWORD start = GetTickCount();
        do {
            app_->ProcessMessages();
            Sleep(5);
        } while (GetTickCount() - start < static_cast<DWORD>(ms));
    }

    static testsupport::AppServerLog* server_;
    static testsupport::ManagerControl* manager_;
    static forms::TApplication* app_;
    static TFormDravelin* form_;
    // Filled once, by the load of form_ in SetUpTestSuite, and only read afterwards.
    static Recorder recorder_;
};
testsupport::AppServerLog* FormWindowTest::server_ = nullptr;
testsupport::ManagerControl* FormWindowTest::manager_ = nullptr;
forms::TApplication* FormWindowTest::app_ = nullptr;
TFormDravelin* FormWindowTest::form_ = nullptr;
Recorder FormWindowTest::recorder_;

TEST_F(FormWindowTest, ComponentsAreCreatedInDescriptionOrderAndLoadedNestedFirst) {
    // Created in the order the description lists them (that order is checked
    // against the window's own list by WindowDescriptionTest).
    std::vector<std::string> listed;
    // A std::function, because the lambda has to call itself by name. Each name is pushed before
    // its children are walked, so parents come ahead of their contents. The root's own name is not
    // listed: the form exists before the load begins, and the observer is not told of its
    // creation.
    std::function<void(const forms::description::Object&)> walk = [&](const auto& o) {
        for (const auto& child : o.children) {
            listed.push_back(child.name);
            walk(child);
        }
    };
    walk(forms::description::Parse(forms::DescriptionResource("TFORMDRAVELIN")));
    EXPECT_EQ(recorder_.created, listed);
    // The form comes first, then the controls with each container after its contents: the three
    // labels precede bsSkinPanel1, which is their parent. The components without a place in the
    // window follow at the end.
    EXPECT_EQ(
        recorder_.loaded,
        (std::vector<std::string>{
            "FormDravelin",    "bsSkinStdLabel1",  "bsSkinStdLabel2",  "bsSkinStdLabel3",
            "bsSkinEdit1",     "bsSkinEdit2",      "bsSkinEdit3",      "bsSkinPanel1",
            "bsSkinTreeView1", "bsSkinScrollBar1", "bsSkinScrollBar2", "bsSkinPanel2",
            "bsSkinPanel3",    "bsSkinForm1",      "bsSkinData1",      "bsCompressedStoredSkin1",
            "DdeClientConv1",  "DdeClientItem1",   "DCOMConnection1",  "ClientDataSet1",
            "ClientDataSet2"}));
    for (const std::string& line : recorder_.loaded)
        std::printf("loaded %s\n", line.c_str());
}

TEST_F(FormWindowTest, FieldsReferencesAndHandlersAreBound) {
    EXPECT_EQ(form_->bsSkinEdit3->Name, "bsSkinEdit3");
    EXPECT_EQ(form_->ClientDataSet2->ProviderName, "DataSetProvider2");
    // Comparing pointers shows that a name stored in the description was resolved to the very
    // component the form's field points to, not merely kept as text.
    EXPECT_EQ(form_->ClientDataSet1->RemoteServer(), form_->DCOMConnection1);
    EXPECT_EQ(form_->DdeClientItem1->DdeConv(), form_->DdeClientConv1);
    EXPECT_EQ(form_->bsSkinTreeView1->HScrollBar, form_->bsSkinScrollBar1);
    EXPECT_EQ(form_->bsSkinTreeView1->VScrollBar, form_->bsSkinScrollBar2);
    EXPECT_EQ(form_->bsSkinForm1->SkinData, form_->bsSkinData1);
    EXPECT_EQ(form_->bsSkinData1->CompressedStoredSkin(), form_->bsCompressedStoredSkin1);
    // The skin was loaded with the window, and GDI decodes its pictures.
    const skin::SkinObject* frame = form_->bsSkinData1->Object("frame");
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(form_->bsSkinData1->Picture(*frame, "picture"), nullptr);
    SIZE frameSize = form_->bsSkinData1->PictureSize(*frame, "picture");
    EXPECT_EQ(frameSize.cx, 200);
    EXPECT_EQ(frameSize.cy, 64);
    // An unknown picture name gives null and raises nothing.
    EXPECT_EQ(form_->bsSkinData1->Picture(*frame, "nosuchpicture"), nullptr);
    // An event tests true when a handler is bound to it. The false cases matter as much: they show
    // that a handler is attached to the named controls and not to every control of the same class.
    EXPECT_TRUE(form_->OnShow);
    EXPECT_TRUE(form_->DdeClientItem1->OnChange);
    EXPECT_TRUE(form_->bsSkinEdit1->OnChange);
    EXPECT_FALSE(form_->bsSkinEdit2->OnChange);
    EXPECT_FALSE(form_->bsSkinEdit3->OnChange);
    EXPECT_TRUE(form_->bsSkinEdit3->OnButtonClick);
    EXPECT_TRUE(form_->bsSkinEdit3->OnKeyDown);
    EXPECT_FALSE(form_->bsSkinEdit1->OnKeyDown);
    // The partners were reached at load: the conversation, then the server.
    EXPECT_TRUE(form_->DdeClientConv1->Connected());
    EXPECT_TRUE(form_->DCOMConnection1->Connected());
    EXPECT_TRUE(manager_->WaitForLogLine("connect DdeServerSale codepage=1004"));
}

TEST_F(FormWindowTest, WindowAndControlsHaveTheirPlaces) {
    RECT outer;
    GetWindowRect(form_->Handle(), &outer);
    EXPECT_EQ(outer.left, 718);
    EXPECT_EQ(outer.top, 1);
    RECT client;
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    GetClientRect(form_->Handle(), &client);
    EXPECT_EQ(client.right, 296);
    EXPECT_EQ(client.bottom, 414);

    // The places are relative to each control's parent. The three panels fill the client height
    // without a gap: 81 + 292 = 373, where bsSkinPanel3 starts, and 373 + 41 = 414. The tree loses
    // one pixel on each side of its panel: 296 - 2 = 294 and 292 - 2 = 290.
    const struct {
        forms::TWinControl* control;
        Rect rect;
    } cases[] = {
        {form_->bsSkinPanel1, {0, 0, 296, 81}},
        // The fields take the height of their skin objects.
        {form_->bsSkinEdit1, {77, 5, 121, 22}},
        {form_->bsSkinEdit2, {77, 29, 204, 22}},
        {form_->bsSkinEdit3, {77, 52, 204, 22}},
        {form_->bsSkinPanel2, {0, 81, 296, 292}},
        {form_->bsSkinPanel3, {0, 373, 296, 41}},
        // Both bars hidden at start: the tree takes the panel inside its edge.
        {form_->bsSkinTreeView1, {1, 1, 294, 290}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InParent(c.control), c.rect) << c.control->Name;
    EXPECT_FALSE(IsWindowVisible(form_->bsSkinScrollBar1->Handle()));
    EXPECT_FALSE(IsWindowVisible(form_->bsSkinScrollBar2->Handle()));
    // The labels are held as TControl, which InParent does not take, so their places are read from
    // their own fields instead of from a window.
    const struct {
        forms::TControl* label;
        Rect rect;
    } labels[] = {{form_->bsSkinStdLabel1, {8, 8, 48, 13}},
                  {form_->bsSkinStdLabel2, {8, 32, 48, 13}},
                  {form_->bsSkinStdLabel3, {8, 56, 48, 13}}};
    for (const auto& l : labels) {
        EXPECT_EQ((Rect{l.label->Left, l.label->Top, l.label->Width, l.label->Height}), l.rect)
            << l.label->Name;
        EXPECT_EQ(l.label->Parent(), form_->bsSkinPanel1);
    }
    // The barcode field's button where its skin object puts it (21 from the
    // right edge, 1 down, 20 by 20), and the text area ending where it begins.
    HWND barcode = form_->bsSkinEdit3->Handle();
    // The rectangle is relative to the field's whole window, not to its client area, which stops
    // short of the button. With a width of 204 the button starts at 183.
    RECT b = form_->bsSkinEdit3->ButtonRect();
    EXPECT_EQ((Rect{b.left, b.top, b.right - b.left, b.bottom - b.top}),
              (Rect{204 - 21, 1, 20, 20}));
    RECT textArea;
    GetClientRect(barcode, &textArea);
    POINT textEnd{textArea.right, 0};
    // A null target converts to screen coordinates. Taking off the window's left edge then puts
    // the end of the text in the same coordinates as ButtonRect, so both must be 183.
    MapWindowPoints(barcode, nullptr, &textEnd, 1);
    EXPECT_EQ(textEnd.x - RectIn(barcode).left, b.left) << "the text ends where the button begins";
    // A field without a button reports an empty rectangle, so no point can lie in it.
    RECT none = form_->bsSkinEdit1->ButtonRect();
    EXPECT_TRUE(IsRectEmpty(&none));
}

TEST_F(FormWindowTest, CaptionsAreInCodePage950AndStylesAsStored) {
    // The expected bytes below hold for this code page only. Under another one each caption check
    // would fail without telling why, so the test stops here.
    ASSERT_EQ(GetACP(), 950u);
    // Each character takes two bytes: "befa" and "a576" are the first two here, and the same four
    // bytes open the third label's caption below.
    EXPECT_EQ(Hex(testsupport::ControlText(form_->Handle())), "befaa576b0e2bbf9"); // 歷史售價
    EXPECT_EQ(Hex(form_->bsSkinStdLabel1->Caption), "abc8a4e1a54eb8b9");           // 客戶代號
    EXPECT_EQ(Hex(form_->bsSkinStdLabel2->Caption), "abc8a4e1a657bad9");           // 客戶名稱
    EXPECT_EQ(Hex(form_->bsSkinStdLabel3->Caption), "befaa576ab7eb8b9");           // 歷史品號
    LONG exStyle = GetWindowLongA(form_->Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    // The alpha value means something only when LWA_ALPHA is among the flags, so both are checked;
    // 255 is fully opaque.
    ASSERT_TRUE(GetLayeredWindowAttributes(form_->Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_TRUE(flags & LWA_ALPHA);
    LONG style = GetWindowLongA(form_->Handle(), GWL_STYLE);
    // WS_CAPTION is itself made of two bits, border and dialog frame. A false result for the whole
    // mask means that none of these bits is set.
    EXPECT_FALSE(style &
                 (WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)); // no caption buttons of its own
    // Windows hides owned windows when their owner is minimized, so this link is what lets the
    // window follow the application.
    EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), app_->Handle());
    EXPECT_FALSE(IsWindowVisible(form_->Handle())); // hidden until shown
}

TEST_F(FormWindowTest, TreeAndFieldsHaveTheirStylesAndFonts) {
    HWND tree = form_->bsSkinTreeView1->Handle();
    LONG style = GetWindowLongA(tree, GWL_STYLE);
    // Tested bit by bit: a check of the combined mask would pass with a single style present. The
    // mask of unwanted styles after the loop can be tested at once, because there none may be set.
    for (LONG bit : std::initializer_list<LONG>{TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT,
                                                TVS_EDITLABELS, WS_TABSTOP})
        EXPECT_TRUE(style & bit) << std::hex << bit;
    EXPECT_FALSE(style & (TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS));
    EXPECT_EQ(SendMessageA(tree, TVM_GETINDENT, 0, 0), 19);
    EXPECT_FALSE(GetWindowLongA(form_->bsSkinScrollBar1->Handle(), GWL_STYLE) & WS_TABSTOP);

    for (forms::TWinControl* c : {static_cast<forms::TWinControl*>(form_->bsSkinEdit1),
                                  static_cast<forms::TWinControl*>(form_->bsSkinEdit3),
                                  static_cast<forms::TWinControl*>(form_->bsSkinTreeView1)}) {
        LOGFONTA font{};
        auto handle = reinterpret_cast<HFONT>(SendMessageA(c->Handle(), WM_GETFONT, 0, 0));
        // WM_GETFONT returns null when a control uses the system font; GetObject then fails, and
        // the test stops before reading an empty structure.
        ASSERT_TRUE(GetObjectA(handle, sizeof font, &font)) << c->Name;
        EXPECT_STREQ(font.lfFaceName, "Arial") << c->Name;
        // A positive height is that of the character cell, including internal leading. The
        // negative one of the label below measures the characters without it.
        EXPECT_EQ(font.lfHeight, 14) << c->Name;
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET) << c->Name;
    }
    EXPECT_EQ(form_->bsSkinStdLabel1->DefaultFont.Name, "MS Sans Serif");
    EXPECT_EQ(form_->bsSkinStdLabel1->DefaultFont.Height, -11);

    // The nodes as the lookup makes them: top level, then children, then cleared.
    forms::TTreeNodes& items = form_->bsSkinTreeView1->Items;
    // The middle field is a double-byte character whose second byte, 0x47, lies in the ASCII
    // range. It must come back from the control as the same two bytes.
    forms::TTreeNode* product = items.Add("P0001        ,\xAA\x47,$12.5");
    items.AddChild(product, "2024/01/02,3,12.5");
    items.AddChild(product, "2024/02/03,1,12");
    items.Add("P0002        ,x,$1");
    EXPECT_EQ(items.Count(), 4);
    // Items are numbered through all levels in display order: 0 is the first product, 1 and 2 its
    // children, 3 the second product. That makes 4 the first index out of range, which raises
    // EListError below.
    EXPECT_EQ(items.Item(1)->Parent(), product);
    std::vector<testsupport::TreeItem> shown = testsupport::ReadTree(tree);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "P0001        ,\xAA\x47,$12.5");
    EXPECT_EQ(shown[2].text, "2024/02/03,1,12");
    EXPECT_EQ(shown[2].level, 1);
    EXPECT_EQ(shown[3].level, 0);
    EXPECT_THROW(items.Item(4), forms::EListError);
    // Leaves the shared tree empty for other tests; the node list and the control are checked
    // separately, since each keeps its own count.
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
}

// The show event runs at the first show only: a window of its own.
TEST_F(FormWindowTest, AnExceptionInTheShowEventIsShownInTheStandardBoxAndTheWindowShowsAnyway) {
    const std::unique_ptr<TFormDravelin> window = NewWindow();
    TFormDravelin& form = *window;
    // Starts as true so that the later check for false also fails if the handler never ran.
    bool visibleDuringShow = true;
    form.OnShow = [&](forms::TComponent*) {
        visibleDuringShow = IsWindowVisible(form.Handle()) != FALSE;
        throw remote::EDatabaseError("ClientDataSet1: Missing data provider or data packet");
    };
    // Must exist before Show: the box is modal and opens inside that call, which cannot return
    // until the box is closed.
    testsupport::BoxWatcher watcher;
    form.Show();
    const std::vector<testsupport::MessageBoxInfo> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(visibleDuringShow);
    EXPECT_EQ(boxes[0].caption, "Formwindowtest"); // the executable's name
    // The box ends the message with a period that the exception's own text does not have.
    EXPECT_EQ(boxes[0].text, "ClientDataSet1: Missing data provider or data packet.");
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

// The first activation's focus: a window of its own.
TEST_F(FormWindowTest, TabGoesRoundCodeNameBarcodeTree) {
    const std::unique_ptr<TFormDravelin> form = NewWindow();
    form->Show();
    SetForegroundWindow(form->Handle());
    Pump();
    // The first field stands at the end again, so the last Tab has to wrap round from the tree.
    forms::TWinControl* order[] = {form->bsSkinEdit1, form->bsSkinEdit2, form->bsSkinEdit3,
                                   form->bsSkinTreeView1, form->bsSkinEdit1};
    EXPECT_EQ(GetFocus(), order[0]->Handle()) << "first activation focuses the customer code field";
    // Gives the loop a known starting point even if the expectation above failed.
    order[0]->SetFocus();
    for (size_t i = 1; i < std::size(order); ++i) {
        // Posted, not sent: a sent message would go straight to the window procedure and bypass
        // the application's message loop, where Pump applies its filters.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        Pump();
        EXPECT_EQ(GetFocus(), order[i]->Handle()) << "after Tab number " << i;
    }
    // Backwards from the first field, which wraps round to the last one.
    form->SelectNext(form->bsSkinEdit1, false);
    EXPECT_EQ(GetFocus(), form->bsSkinTreeView1->Handle());
}

// A window of its own. A node's text edited in place as the clerk does it: a click selects the
// node, a second click on its label opens the edit, Enter keeps the typed text
// (in the control and in the node), Esc gives the edit up.
TEST_F(FormWindowTest, ANodeTextEditedInPlaceIsKept) {
    const std::unique_ptr<TFormDravelin> form = NewWindow();
    form->Show();
    SetForegroundWindow(form->Handle());
    forms::TTreeNodes& items = form->bsSkinTreeView1->Items;
    items.Clear();
    forms::TTreeNode* product = items.Add("P1,First,$1");
    items.AddChild(product, "2025/1/2,1,4.75");
    items.Add("P2,Second,$2");
    Pump();
    HWND tree = form->bsSkinTreeView1->Handle();
    // Returns the screen point at the middle of a top-level node's label. TVGN_NEXT steps to the
    // next sibling and passes over children, so index 1 is "P2,Second,$2" and not the child of the
    // first product.
    auto label = [&](int index) {
        LRESULT item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        if (index == 1)
            item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
        RECT rect{};
        std::memcpy(&rect, &item, sizeof item); // the item goes in, its label's rectangle out
        SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tree, &middle);
        return middle;
    };
    // The label is located anew for each click. The final wait allows the double-click time plus
    // two seconds, so with a time of 500 ms it gives up after 2500 ms.
    auto openEdit = [&](int index) {
        testsupport::Click(label(index));
        testsupport::PumpMessagesFor(GetDoubleClickTime() +
                                     100); // so that the next click is no double click
        testsupport::Click(label(index));
        // The control opens the edit once a double click can no longer come.
        return testsupport::PumpMessagesUntil(
            [&] { return SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0) != 0; },
            static_cast<int>(GetDoubleClickTime()) + 2000);
    };

    ASSERT_TRUE(openEdit(0));
    // The letters are typed as keys without Shift, hence the lower-case "new" expected below. The
    // edit opens with its text selected, so typing replaces the whole label.
    testsupport::TypeKeys("NEW");
    testsupport::Key(VK_RETURN);
    testsupport::PumpMessagesFor(100);
    EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
    // Serves for both edits: Enter must produce exactly this tree, and Esc must leave it
    // unchanged.
    const std::vector<testsupport::TreeItem> edited = {
        {"new", 0}, {"2025/1/2,1,4.75", 1}, {"P2,Second,$2", 0}};
    EXPECT_EQ(testsupport::ReadTree(tree), edited);
    EXPECT_EQ(product->Text(), "new");

    ASSERT_TRUE(openEdit(1));
    testsupport::TypeKeys("GONE");
    testsupport::Key(VK_ESCAPE);
    testsupport::PumpMessagesFor(100);
    EXPECT_EQ(testsupport::ReadTree(tree), edited);
    EXPECT_EQ(items.TopLevel()[1]->Text(), "P2,Second,$2");
    items.Clear();
}

// Shown: a window of its own, so that the shared one stays hidden.
TEST_F(FormWindowTest, AnExceptionEscapingAMessageIsShownAndTheLoopGoesOn) {
    const std::unique_ptr<TFormDravelin> form = NewWindow();
    forms::TbsSkinEdit* barcode = form->bsSkinEdit3;
    barcode->OnButtonClick = [](forms::TComponent*) {
        throw forms::Exception("Invalid data packet");
    };
    form->Show();
    // In place before the click, because the box opens while the click is being handled.
    testsupport::BoxWatcher watcher;
    testsupport::Click(testsupport::CentreOf(barcode->Handle(), barcode->ButtonRect()));
    // Returning from here normally is part of the check: the exception must be dealt with inside
    // ProcessMessages and not reach the test.
    PumpFor(500); // the click, the box inside it, and on
    const std::vector<testsupport::MessageBoxInfo> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid data packet.");
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(FormWindowTest, ProgramTextRunsOnChangeInsideTheSetterOnlyWhenBytesDiffer) {
    forms::TbsSkinEdit* edit = form_->bsSkinEdit1;
    // Kept because form_ is shared and the handlers installed below refer to this test's local
    // variables.
    forms::TNotifyEvent saved = edit->OnChange;
    std::vector<std::string> seen;
    // Reads the text during the event, so `seen` also shows that the new text is already in place
    // when the handler runs.
    edit->OnChange = [&](forms::TComponent*) { seen.push_back(edit->Text()); };

    edit->SetText("C001");
    EXPECT_EQ(seen, std::vector<std::string>{"C001"}) << "the event ran before the setter returned";
    EXPECT_EQ(testsupport::ControlText(edit->Handle()), "C001");
    edit->SetText("C001");
    EXPECT_EQ(seen.size(), 1u) << "equal text: no event";
    edit->SetText("c001");
    EXPECT_EQ(seen.size(), 2u) << "bytes differ in case only";
    Pump();
    EXPECT_EQ(seen.size(), 2u) << "nothing queued runs it once more";

    // The user's changes: one event per change.
    edit->SetFocus();
    // Puts the caret behind the four characters of "c001", so the posted X gives "c001X".
    SendMessageA(edit->Handle(), EM_SETSEL, 4, 4);
    PostMessageA(edit->Handle(), WM_CHAR, 'X', 1);
    Pump();
    EXPECT_EQ(seen.back(), "c001X");
    EXPECT_EQ(seen.size(), 3u);
    // 0 to -1 selects everything, and WM_CLEAR deletes it as one change. The events so far are
    // C001, c001, c001X and the empty text; the text set from outside makes the fifth.
    SendMessageA(edit->Handle(), EM_SETSEL, 0, -1);
    SendMessageA(edit->Handle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(seen.back(), "");
    EXPECT_EQ(edit->Text(), "");
    testsupport::SetControlText(edit->Handle(), "from outside");
    EXPECT_EQ(seen.back(), "from outside");
    EXPECT_EQ(seen.size(), 5u);

    // An exception raised by the handler reaches whoever set the text.
    edit->OnChange = [](forms::TComponent*) { throw forms::Exception("raised in the handler"); };
    EXPECT_THROW(edit->SetText("close"), forms::Exception);
    edit->OnChange = saved;
    // Empties the field for other tests. The form's own handler is back by now and runs for this
    // change.
    edit->SetText("");
}

// Clicked: a window of its own, shown.
TEST_F(FormWindowTest, EnterAndEscInsertNothingAndEnterReachesTheBarcodeKeyHandler) {
    const std::unique_ptr<TFormDravelin> form = NewWindow();
    form->Show();
    for (forms::TbsSkinEdit* edit : {form->bsSkinEdit1, form->bsSkinEdit2}) {
        // Set before the counting handler is installed, so this change is not counted.
        edit->SetText("abc");
        int changes = 0;
        forms::TNotifyEvent saved = edit->OnChange;
        edit->OnChange = [&](forms::TComponent*) { ++changes; };
        edit->SetFocus();
        PostMessageA(edit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
        PostMessageA(edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
        Pump();
        EXPECT_EQ(testsupport::ControlText(edit->Handle()), "abc") << edit->Name;
        EXPECT_EQ(changes, 0) << edit->Name;
        // The counting handler refers to `changes`, which ends with this pass of the loop, so it
        // must be replaced before the text changes again.
        edit->OnChange = saved;
        edit->SetText("");
    }

    forms::TbsSkinEdit* barcode = form->bsSkinEdit3;
    forms::TKeyEvent savedKey = barcode->OnKeyDown;
    std::vector<int> keys;
    // Takes the key by reference as the event requires but only records it, so what the field does
    // with the key is left as it was.
    barcode->OnKeyDown = [&](forms::TComponent* sender, std::uint16_t& key, forms::TShiftState) {
        EXPECT_EQ(sender, barcode);
        keys.push_back(key);
    };
    barcode->SetText("471");
    barcode->SetFocus();
    DWORD start = 0, end = 0;
    SendMessageA(barcode->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end - start, 3u) << "the focus selects the whole text";
    // Drops the selection made by the focus and puts the caret at the end; otherwise the 9 would
    // replace "471" instead of following it.
    SendMessageA(barcode->Handle(), EM_SETSEL, 3, 3);
    PostMessageA(barcode->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    // A key press, not a character: the message loop has to translate it before the digit is
    // inserted. The handler therefore sees both keys, 13 and '9', while the text gains only the
    // digit.
    PostMessageA(barcode->Handle(), WM_KEYDOWN, '9', 1);
    Pump();
    EXPECT_EQ(keys, (std::vector<int>{13, '9'}));
    EXPECT_EQ(barcode->Text(), "4719") << "Enter inserted nothing; the digit went in";
    barcode->OnKeyDown = savedKey;

    int clicks = 0;
    forms::TNotifyEvent savedClick = barcode->OnButtonClick;
    barcode->OnButtonClick = [&](forms::TComponent*) { ++clicks; };
    testsupport::Click(testsupport::CentreOf(barcode->Handle(), barcode->ButtonRect()));
    PumpFor(200);
    EXPECT_EQ(clicks, 1);
    barcode->OnButtonClick = savedClick;
    barcode->SetText("");
}

// Loads that fail: nothing finishes loading, so no partner is contacted.
TEST_F(FormWindowTest, DamagedStoredSkinAndUnknownClassFailTheLoad) {
    std::string good = forms::DescriptionResource("TFORMDRAVELIN");
    size_t data = good.find("CompressedData = {");
    ASSERT_NE(data, std::string::npos);
    // 18 is the length of "CompressedData = {"; the search then skips blanks and line breaks up to
    // the first hex digit.
    size_t hex = good.find_first_not_of(" \r\n", data + 18);
    std::string damaged = good;
    // Eight digits are the first four bytes of the data. The text keeps its length and remains
    // valid hex, so the failure comes from decompressing and not from parsing.
    damaged.replace(hex, 8, "00000000");

    std::string unknown = good;
    size_t cls = unknown.find("TClientDataSet");
    // Both names have 14 characters, so nothing else in the description moves. Only the first
    // occurrence changes, and a single unknown class is enough to end the load.
    unknown.replace(cls, 14, "TClientDataSex");

    const struct {
        const std::string* text;
        const char* className;
        const char* message;
    } cases[] = {{&damaged, "EDecompressionError", "compression error"},
                 {&unknown, "EClassNotFound", "Class TClientDataSex not found"}};
    for (const auto& c : cases) {
        Recorder recorder;
        // A new form for each case, because a failed load may leave it partly built.
        auto form = std::make_unique<TFormDravelin>(app_);
        try {
            forms::ReadComponent(*form, *c.text, &recorder);
            // Reached only when the load did not throw.
            ADD_FAILURE() << c.className << " not raised";
        } catch (const forms::Exception& e) {
            // The class is compared by its reported name, so one catch of the base class serves
            // both cases. The message is searched for as a part, which leaves room for text around
            // it.
            EXPECT_STREQ(e.ClassName(), c.className);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_TRUE(recorder.loaded.empty()) << c.className;
    }
}

} // namespace
