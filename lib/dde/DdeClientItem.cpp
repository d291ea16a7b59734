/*
 * Follows one text item of a DDE conversation through synchronous transactions. SetDdeItem starts
 * the advise link, and Request fetches the text then and again after each notification that the
 * conversation passes to ReceiveChange. linked_ holds the item's string handle while the link
 * runs, and IsLinkedTo matches against it. Item and conversation point at each other, so each must
 * tell the other when it goes.
 */
#include "lib/dde/DdeClientItem.h"

#include "lib/dde/DdeClientConv.h"
#include "lib/dde/ItemText.h"

namespace dde {

TDdeClientItem::TDdeClientItem(forms::TComponent* owner) : TComponent(owner) {}

TDdeClientItem::~TDdeClientItem() {
    if (conv_)
        conv_->RemoveItem(this);
}

void TDdeClientItem::SetDdeConv(TDdeClientConv* conv) {
    if (conv_ == conv)
        return;
    if (conv_)
        conv_->RemoveItem(this);
    // Without the handle the item no longer matches notifications. No advise starts on the new
    // conversation here; that takes SetDdeItem.
    Unlink();
    conv_ = conv;
    if (conv_)
        conv_->AddItem(this);
}

void TDdeClientItem::Change() {
    if (OnChange)
        OnChange(this);
}

void TDdeClientItem::Unlink() {
    linked_.reset();
}

void TDdeClientItem::SetDdeItem(const std::string& item) {
    // Declared first so that it is released last, after the closing Change.
    HoldNotifications hold;
    Unlink();
    item_.clear();
    // Whatever the lines held before (the window description's) never reaches a handler.
    Lines.Clear();
    Change();
    // The handler may have closed the link; look again.
    if (!item.empty() && conv_ && conv_->Connected()) {
        auto handle = std::make_unique<StringHandle>(item);
        const HDDEDATA started =
            DdeClientTransaction(nullptr, 0, conv_->Conv(), handle->Get(), CF_TEXT,
                                 XTYP_ADVSTART | XTYPF_NODATA, kTimeoutMs, nullptr);
        if (started) {
            // Stored before Request, which reads the handle from linked_.
            linked_ = std::move(handle);
            item_ = item;
            Request();
            return;
        }
    }
    Lines.Clear();
    Change();
}

std::string TDdeClientItem::Text() const {
    return Lines.Count() ? Lines.Strings(0) : std::string();
}

bool TDdeClientItem::IsLinkedTo(HSZ item) const {
    return linked_ && DdeCmpStringHandles(linked_->Get(), item) == 0;
}

void TDdeClientItem::ReceiveChange() {
    HoldNotifications hold;
    if (linked_ && conv_ && conv_->Connected())
        Request();
}

void TDdeClientItem::ConversationGone() {
    conv_ = nullptr;
    Unlink();
}

void TDdeClientItem::Request() {
    const HDDEDATA data = DdeClientTransaction(nullptr, 0, conv_->Conv(), linked_->Get(), CF_TEXT,
                                               XTYP_REQUEST, kTimeoutMs, nullptr);
    if (!data)
        return; // refused or late: nothing changes, nothing fires
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    forms::TStringList lines;
    // The text is copied out here because bytes is not valid after DdeUnaccessData.
    if (bytes)
        lines = SplitItemText(reinterpret_cast<const char*>(bytes), size);
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    if (!bytes)
        return;
    // The handle is freed before any handler runs: a handler may close the link.
    if (lines.Count())
        Lines = lines;
    Change();
}

} // namespace dde
