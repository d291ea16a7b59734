// TDdeClientItem: one item of a DDE conversation, followed through a warm
// advise link. Naming the item starts the link and fetches its current text;
// every notification fetches the text again by a request. The text, up to its
// first NUL, becomes Lines when it is not empty; OnChange fires either way.
#pragma once

#include "lib/dde/DdeApi.h"
#include "lib/dde/DdeMachinery.h"
#include "lib/forms/Component.h"
#include "lib/forms/StringList.h"

#include <memory>
#include <string>

namespace dde {

class TDdeClientConv;

class TDdeClientItem : public forms::TComponent {
public:
    explicit TDdeClientItem(forms::TComponent* owner = nullptr);
    // Leaves the conversation without an advise stop and fires nothing.
    ~TDdeClientItem() override;
    const char* ClassName() const override { return "TDdeClientItem"; }

    TDdeClientConv* DdeConv() const { return conv_; }
    void SetDdeConv(TDdeClientConv* conv);

    const std::string& DdeItem() const { return item_; }
    // Empties Lines and fires OnChange; then, with a conversation, starts the
    // warm advise link (1000 ms) and requests the current text (1000 ms),
    // which is taken as a change. No conversation, a refused or late advise:
    // OnChange once more with no lines, and DdeItem ends empty. Exceptions of
    // OnChange reach the caller.
    void SetDdeItem(const std::string& item);

    forms::TStringList Lines;
    // Line 1, or empty without lines.
    std::string Text() const;

    forms::TNotifyEvent OnChange;

    // From the conversation: whether a notification for `item` is ours.
    bool IsLinkedTo(HSZ item) const;
    // From the conversation: the partner notified a change; request the text.
    void ReceiveChange();
    // From the conversation: it is being destroyed.
    void ConversationGone();

private:
    void Change();
    void Request();
    void Unlink();

    TDdeClientConv* conv_ = nullptr;
    std::string item_;
    std::unique_ptr<StringHandle> linked_; // the item's handle while the link runs
};

} // namespace dde
