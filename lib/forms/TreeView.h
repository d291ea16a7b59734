// TbsSkinTreeView: the system tree view with buttons, lines and root lines,
// tool tips, in-place editing (an edited text is kept), the selection hidden
// without the focus; its nodes as TTreeNodes. Font and colours come from its
// skin object, or from DefaultFont and DefaultColor. It shows no scroll bars
// of its own: its two skinned bars stand in for them, shown, hidden and set
// from the tree's own scroll state, and scroll it when moved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/forms/Control.h"
#include "lib/forms/SkinLook.h"

namespace forms {

class TbsSkinTreeView;
class TbsSkinScrollBar;

class TTreeNode {
public:
    TTreeNode(TTreeNode* parent, std::string text);
    const std::string& Text() const { return text_; }
    TTreeNode* Parent() const { return parent_; }
    const std::vector<TTreeNode*>& Children() const { return children_; }

private:
    friend class TTreeNodes;
    TTreeNode* parent_;
    std::string text_;
    std::vector<TTreeNode*> children_;
    void* item_ = nullptr; // the control's HTREEITEM
};

class TTreeNodes {
public:
    explicit TTreeNodes(TbsSkinTreeView& tree) : tree_(tree) {}
    void Clear();
    // A node at the end of the top level.
    TTreeNode* Add(const std::string& text);
    // A node at the end of parent's children.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    int Count() const { return static_cast<int>(all_.size()); }
    // Every node, in the order added.
    TTreeNode* Item(int index) const;
    const std::vector<TTreeNode*>& TopLevel() const { return top_; }

    // Between BeginUpdate and the matching EndUpdate the control does not
    // redraw, so thousands of nodes cost one repaint instead of one each.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TbsSkinTreeView;
    TTreeNode* Insert(TTreeNode* parent, const std::string& text);
    void InsertItem(TTreeNode& node);
    // The node of the control's `item` takes `text`; false when none is.
    bool KeepEditedText(void* item, const std::string& text);

    TbsSkinTreeView& tree_;
    int updateCount_ = 0;
    std::vector<std::unique_ptr<TTreeNode>> all_;
    std::vector<TTreeNode*> top_;
};

// BeginUpdate for the lifetime of the object, also when an exception leaves.
class TTreeUpdate {
public:
    explicit TTreeUpdate(TTreeNodes& nodes) : nodes_(nodes) { nodes_.BeginUpdate(); }
    ~TTreeUpdate() { nodes_.EndUpdate(); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TTreeNodes& nodes_;
};

class TbsSkinTreeView : public TWinControl, public TSkinLook {
public:
    explicit TbsSkinTreeView(TComponent* owner);
    const char* ClassName() const override { return "TbsSkinTreeView"; }

    TTreeNodes Items{*this};
    int Indent = 19;
    bool ShowButtons = true, ShowLines = true, ShowRoot = true;
    bool HideSelection = true, ToolTips = true, ReadOnly = false;
    TFont DefaultFont;
    bool UseSkinFont = true;
    TColor DefaultColor = clWindow;
    TbsSkinScrollBar* HScrollBar = nullptr;
    TbsSkinScrollBar* VScrollBar = nullptr;

    // Shows, hides and sets the two bars from the tree's scroll state.
    void UpdateScrollBars();

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void HandleCreated() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Notify(NMHDR* header, LRESULT& result) override;
    TFont ShownFont() const override;

private:
    bool SetBar(TbsSkinScrollBar* bar, bool visible, const SCROLLINFO& info, int page);
    // The system's frame handling, as if the tree had no bars of its own.
    LRESULT WithoutOwnBars(UINT message, WPARAM wParam, LPARAM lParam);

    bool updatingBars_ = false;
    bool hidingOwnBars_ = false;
};

} // namespace forms
