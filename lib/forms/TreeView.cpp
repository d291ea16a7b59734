/*
 * Keeps a tree of nodes in memory and mirrors it into a system tree view whenever the window
 * exists. Nodes added earlier wait in all_ and are entered by HandleCreated. Scrolling runs both
 * ways: UpdateScrollBars copies the tree's scroll state to the two separate bars, and their
 * OnChange handlers send scroll messages back. The tree's own bars stay set in its window style,
 * where UpdateScrollBars reads them, but WithoutOwnBars hides them from the system's frame
 * handling.
 */
#include "lib/forms/TreeView.h"

#include <commctrl.h>

#include "lib/forms/Exceptions.h"
#include "lib/forms/ScrollBar.h"

namespace forms {

TTreeNode::TTreeNode(TTreeNode* parent, std::string text)
    : parent_(parent), text_(std::move(text)) {}

void TTreeNodes::Clear() {
    if (tree_.HandleAllocated())
        SendMessageA(tree_.Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The other lists hold plain pointers into all_, so clearing it makes every node pointer
    // handed out before invalid.
    top_.clear();
    all_.clear();
}

TTreeNode* TTreeNodes::Add(const std::string& text) {
    return Insert(nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
    return Insert(parent, text);
}

void TTreeNodes::BeginUpdate() {
    // Calls nest: only the outermost pair switches redrawing off and on.
    if (updateCount_++ == 0 && tree_.HandleAllocated())
        SendMessageA(tree_.Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    if (--updateCount_ != 0 || !tree_.HandleAllocated())
        return;
    SendMessageA(tree_.Handle(), WM_SETREDRAW, TRUE, 0);
    // Turning redrawing back on paints nothing by itself, so the whole control is invalidated.
    InvalidateRect(tree_.Handle(), nullptr, TRUE);
}

TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Tree view index out of bounds (" + std::to_string(index) + ")");
    return all_[static_cast<size_t>(index)].get();
}

TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const std::string& text) {
    // all_ owns the nodes, and each is allocated separately, so node pointers stay valid as the
    // vector grows.
    all_.push_back(std::make_unique<TTreeNode>(parent, text));
    TTreeNode* node = all_.back().get();
    (parent ? parent->children_ : top_).push_back(node);
    if (tree_.HandleAllocated())
        InsertItem(*node);
    return node;
}

void TTreeNodes::InsertItem(TTreeNode& node) {
    TVINSERTSTRUCTA insert{};
    // The parent's item_ must be set already. That holds because a parent is always added to all_
    // before its children, and HandleCreated goes through all_ in that order.
    insert.hParent = node.parent_ ? static_cast<HTREEITEM>(node.parent_->item_) : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(node.text_.c_str());
    node.item_ = reinterpret_cast<void*>(
        SendMessageA(tree_.Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool TTreeNodes::KeepEditedText(void* item, const std::string& text) {
    for (const auto& node : all_)
        if (node->item_ == item) {
            node->text_ = text;
            return true;
        }
    return false;
}

TbsSkinTreeView::TbsSkinTreeView(TComponent* owner) : TWinControl(owner), TSkinLook("treeview") {
    TabStop = true;
    Color = clWindow;
    ParentFont = false;
}

HWND TbsSkinTreeView::CreateWindowHandle(HWND parentWindow) {
    // These properties are read only here, at creation. HideSelection, ToolTips and ReadOnly work
    // in reverse: their style bit is set when the property is false.
    DWORD style = ChildStyle() | (ShowButtons ? TVS_HASBUTTONS : 0) |
                  (ShowLines ? TVS_HASLINES : 0) | (ShowRoot ? TVS_LINESATROOT : 0) |
                  (HideSelection ? 0 : TVS_SHOWSELALWAYS) | (ToolTips ? 0 : TVS_NOTOOLTIPS) |
                  (ReadOnly ? 0 : TVS_EDITLABELS);
    HWND window =
        CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", style, Left, Top, Width, Height,
                        parentWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window)
        Subclass(window);
    return window;
}

TFont TbsSkinTreeView::ShownFont() const {
    return UseSkinFont ? SkinFontOr(DefaultFont) : EffectiveFont();
}

void TbsSkinTreeView::HandleCreated() {
    SendMessageA(Handle(), TVM_SETINDENT, static_cast<WPARAM>(Indent), 0);
    const skin::SkinObject* object = SkinObject();
    TColor background =
        object ? TbsSkinData::Color(*object, "bgcolor", DefaultColor) : DefaultColor;
    SendMessageA(Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(background)));
    SendMessageA(Handle(), TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(ShownFont().Color)));
    for (const auto& node : Items.all_)
        Items.InsertItem(*node);
    // Builds one handler per direction. It sends the message the tree would get from its own bar,
    // with the position in the high word, then reads the state back in case the tree settled
    // elsewhere.
    auto scrollTo = [this](UINT message) {
        return [this, message](TComponent* bar) {
            const int position = static_cast<TbsSkinScrollBar*>(bar)->Position;
            SendMessageA(Handle(), message, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
            UpdateScrollBars();
        };
    };
    if (HScrollBar)
        HScrollBar->OnChange = scrollTo(WM_HSCROLL);
    if (VScrollBar)
        VScrollBar->OnChange = scrollTo(WM_VSCROLL);
}

bool TbsSkinTreeView::SetBar(TbsSkinScrollBar* bar, bool visible, const SCROLLINFO& info,
                             int page) {
    if (!bar)
        return false;
    if (visible)
        bar->SetParams(info.nMin, info.nMax, page, info.nPos);
    // Only a change of visibility is reported, since that is what calls for a new layout; a new
    // range or position does not.
    const bool changed = bar->Visible != visible;
    if (changed) {
        bar->Visible = visible;
        if (bar->HandleAllocated())
            ShowWindow(bar->Handle(), visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    return changed;
}

void TbsSkinTreeView::UpdateScrollBars() {
    // Aligning the parent's controls can resize the tree, and its WM_SIZE leads back here; the
    // flag stops that recursion.
    if (updatingBars_ || !HandleAllocated())
        return;
    updatingBars_ = true;
    // Laying out again changes the tree's size, and so what it needs: a few
    // rounds settle it.
    for (int round = 0; round < 3; ++round) {
        SCROLLINFO vertical{sizeof vertical, SIF_ALL, 0, 0, 0, 0, 0};
        SCROLLINFO horizontal = vertical;
        // A bar the tree has hidden keeps its last range: it counts as none.
        const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
        if (style & WS_VSCROLL)
            GetScrollInfo(Handle(), SB_VERT, &vertical);
        if (style & WS_HSCROLL)
            GetScrollInfo(Handle(), SB_HORZ, &horizontal);
        RECT client;
        GetClientRect(Handle(), &client);
        const int rowsThatFit = static_cast<int>(SendMessageA(Handle(), TVM_GETVISIBLECOUNT, 0, 0));
        const int nodes = static_cast<int>(SendMessageA(Handle(), TVM_GETCOUNT, 0, 0));
        const bool showing = Showing();
        // The vertical range counts rows from 0. With 50 rows, nMax is 49: the bar shows if 20
        // rows fit, but not if 60 do. The comparison with the node count rejects a range left over
        // from before nodes were removed, such as 49 with 30 nodes left.
        const bool showVertical =
            showing && vertical.nMax > 0 && vertical.nMax >= rowsThatFit && vertical.nMax < nodes;
        // The horizontal range is in pixels, and client.right is the client width because a client
        // rectangle starts at 0.
        const bool showHorizontal = showing && horizontal.nMax > client.right;
        bool changed = SetBar(VScrollBar, showVertical, vertical, rowsThatFit);
        // The |= matters: with || a change in the vertical bar would skip setting the horizontal
        // one.
        changed |= SetBar(HScrollBar, showHorizontal, horizontal, client.right);
        if (HScrollBar)
            HScrollBar->SetBoth(showVertical, VScrollBar ? VScrollBar->Width : 0);
        if (!changed || !Parent())
            break;
        Parent()->AlignControls();
    }
    updatingBars_ = false;
}

LRESULT TbsSkinTreeView::WithoutOwnBars(UINT message, WPARAM wParam, LPARAM lParam) {
    const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    const LONG bars = WS_VSCROLL | WS_HSCROLL;
    if (!(style & bars))
        return DefaultHandler(message, wParam, lParam);
    // SetWindowLongA sends its style messages before it returns, so the flag must cover both
    // calls; WndProc swallows those messages meanwhile. With the bits cleared the system reserves
    // and paints no bar space. They are restored afterwards because UpdateScrollBars relies on
    // them.
    hidingOwnBars_ = true;
    SetWindowLongA(Handle(), GWL_STYLE, style & ~bars);
    LRESULT result = DefaultHandler(message, wParam, lParam);
    SetWindowLongA(Handle(), GWL_STYLE, style);
    hidingOwnBars_ = false;
    return result;
}

LRESULT TbsSkinTreeView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_NCHITTEST:
        return WithoutOwnBars(message, wParam, lParam);
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
        if (hidingOwnBars_)
            return 0; // our own passing change, not the tree's
        break;
    case WM_SIZE:
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_LBUTTONUP: {
        // The tree handles the message first, so that the scroll state read next already reflects
        // it.
        LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        UpdateScrollBars();
        return result;
    }
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// An in-place edit that ends with a text keeps it, in the node and the control;
// one cancelled (no text) changes nothing. A new selection may have scrolled.
bool TbsSkinTreeView::Notify(NMHDR* header, LRESULT& result) {
    if (header->code == TVN_ENDLABELEDITA) {
        const TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(header)->item;
        // TRUE tells the control to accept the new label, so its text and the node's change
        // together or not at all.
        result = item.pszText && Items.KeepEditedText(item.hItem, item.pszText) ? TRUE : FALSE;
        return true;
    }
    // Both codes are checked because the control may notify in ANSI or Unicode form, depending on
    // the format agreed with its parent.
    if (header->code == TVN_SELCHANGEDA || header->code == TVN_SELCHANGEDW)
        UpdateScrollBars();
    return false;
}

} // namespace forms
