#include "lib/forms/TreeView.h"

#include <commctrl.h>

#include "lib/forms/Exceptions.h"

namespace forms {

TTreeNode::TTreeNode(TTreeNode* parent, std::string text)
    : parent_(parent), text_(std::move(text)) {}

void TTreeNodes::Clear() {
    if (tree_.HandleAllocated())
        SendMessageA(tree_.Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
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
    if (updateCount_++ == 0 && tree_.HandleAllocated())
        SendMessageA(tree_.Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    if (--updateCount_ != 0 || !tree_.HandleAllocated())
        return;
    SendMessageA(tree_.Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_.Handle(), nullptr, TRUE);
}

TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Tree view index out of bounds (" + std::to_string(index) + ")");
    return all_[static_cast<size_t>(index)].get();
}

TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const std::string& text) {
    all_.push_back(std::make_unique<TTreeNode>(parent, text));
    TTreeNode* node = all_.back().get();
    (parent ? parent->children_ : top_).push_back(node);
    if (tree_.HandleAllocated())
        InsertItem(*node);
    return node;
}

void TTreeNodes::InsertItem(TTreeNode& node) {
    TVINSERTSTRUCTA insert{};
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

TbsSkinTreeView::TbsSkinTreeView(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    ParentFont = false;
}

HWND TbsSkinTreeView::CreateWindowHandle(HWND parentWindow) {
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

// An in-place edit that ends with a text keeps it, in the node and the control;
// one cancelled (no text) changes nothing.
bool TbsSkinTreeView::Notify(NMHDR* header, LRESULT& result) {
    if (header->code != TVN_ENDLABELEDITA)
        return false;
    const TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(header)->item;
    result = FALSE;
    if (item.pszText == nullptr)
        return true;
    result = Items.KeepEditedText(item.hItem, item.pszText) ? TRUE : FALSE;
    return true;
}

void TbsSkinTreeView::HandleCreated() {
    SendMessageA(Handle(), TVM_SETINDENT, static_cast<WPARAM>(Indent), 0);
    for (const auto& node : Items.all_)
        Items.InsertItem(*node);
}

} // namespace forms
