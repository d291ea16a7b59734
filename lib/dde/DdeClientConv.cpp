#include "lib/dde/DdeClientConv.h"

#include "lib/dde/DdeClientItem.h"
#include "lib/dde/DdeMachinery.h"
#include "lib/dde/ServiceApplication.h"
#include "lib/forms/Exceptions.h"

#include <algorithm>

namespace dde {

TDdeClientConv::TDdeClientConv(forms::TComponent* owner) : TComponent(owner) {}

TDdeClientConv::~TDdeClientConv() {
    try {
        CloseLink();
    } catch (...) {
        forms::HandleCurrentException();
    }
    for (TDdeClientItem* item : items_)
        item->ConversationGone();
}

void TDdeClientConv::Loaded() {
    if (!service_.empty() && connectMode_ != ddeManual)
        OpenLink();
}

void TDdeClientConv::SetLinkInfo(const std::string& service, const std::string& topic) {
    service_ = service;
    topic_ = topic;
}

HCONV TDdeClientConv::Connect() const {
    if (!Instance())
        return nullptr;
    StringHandle service(service_);
    StringHandle topic(topic_);
    CONVCONTEXT context{};
    context.cb = sizeof context;
    context.iCodePage = CP_WINANSI;
    return DdeConnect(Instance(), service.Get(), topic.Get(), &context);
}

bool TDdeClientConv::OpenLink() {
    if (conv_)
        return true;
    if (service_.empty())
        return false;
    conv_ = Connect();
    // The retry comes right after the start returns, which is once the started
    // program waits for input: a server that registers before its message loop
    // is found; one that registers later is not, and is not waited for.
    if (!conv_ && !serviceApplication_.empty() &&
        StartServiceApplication(serviceApplication_) >= 32)
        conv_ = Connect();
    if (!conv_) {
        service_.clear();
        topic_.clear();
        return false;
    }
    RegisterConversation(conv_, this);
    if (OnOpen)
        OnOpen(this);
    return true;
}

void TDdeClientConv::Forget() {
    UnregisterConversation(conv_);
    conv_ = nullptr;
}

void TDdeClientConv::CloseLink() {
    service_.clear();
    topic_.clear();
    if (!conv_)
        return;
    // No advise stop: the partner sees the conversation end and nothing else.
    // The handle is forgotten first, so a notification still in the queue, or
    // a handler that closes again, finds no conversation.
    struct Disconnect {
        HCONV conv;
        ~Disconnect() { dde::Disconnect(conv); }
    } disconnect{conv_};
    Forget();
    if (OnClose)
        OnClose(this);
}

void TDdeClientConv::PartnerDisconnected() {
    // DDEML has ended the conversation; the names stay, the link is not reopened.
    Forget();
    if (OnClose)
        OnClose(this);
}

void TDdeClientConv::AdviseData(HSZ item) {
    // A handler may close the link or drop an item; walk a copy and skip
    // whatever has left in the meantime.
    const std::vector<TDdeClientItem*> items = items_;
    for (TDdeClientItem* it : items) {
        if (!conv_)
            return;
        if (std::find(items_.begin(), items_.end(), it) != items_.end() && it->IsLinkedTo(item))
            it->ReceiveChange();
    }
}

void TDdeClientConv::AddItem(TDdeClientItem* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end())
        items_.push_back(item);
}

void TDdeClientConv::RemoveItem(TDdeClientItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

} // namespace dde
