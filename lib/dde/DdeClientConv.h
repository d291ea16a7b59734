// TDdeClientConv: one DDE conversation with a server (service and topic),
// opened when the window has loaded, or on OpenLink. When no server answers,
// the service application is started once and the connect tried again; a
// conversation that cannot be opened, or is closed, leaves service and topic
// empty, so it is never opened again.
#pragma once

#include "lib/dde/DdeApi.h"
#include "lib/forms/Component.h"

#include <string>
#include <vector>

namespace dde {

class TDdeClientItem;

enum TDdeConnectMode { ddeAutomatic, ddeManual };

class TDdeClientConv : public forms::TComponent {
public:
    explicit TDdeClientConv(forms::TComponent* owner = nullptr);
    // Closes an open conversation as CloseLink does; exceptions of OnClose go
    // to the application's handler.
    ~TDdeClientConv() override;
    const char* ClassName() const override { return "TDdeClientConv"; }

    // Opens the link unless the service is empty or ConnectMode is ddeManual.
    // Never raises for a missing server; reports nothing.
    void Loaded() override;

    const std::string& DdeService() const { return service_; }
    const std::string& DdeTopic() const { return topic_; }
    void SetDdeService(const std::string& service) { service_ = service; }
    void SetLinkInfo(const std::string& service, const std::string& topic);
    const std::string& ServiceApplication() const { return serviceApplication_; }
    void SetServiceApplication(const std::string& path) { serviceApplication_ = path; }
    TDdeConnectMode ConnectMode() const { return connectMode_; }
    void SetConnectMode(TDdeConnectMode mode) { connectMode_ = mode; }

    forms::TNotifyEvent OnOpen;
    forms::TNotifyEvent OnClose;

    // Connects (with the code page 1004 context); with no answer starts the
    // service application and, when that started, connects once more. True
    // with a conversation (OnOpen has fired); false, names emptied, otherwise.
    bool OpenLink();
    // Fires OnClose when a conversation is open and disconnects it without
    // stopping any advise link first; empties service and topic in every case.
    void CloseLink();

    bool Connected() const { return conv_ != nullptr; }
    HCONV Conv() const { return conv_; }

    // From the DDE callback: the partner notified a change of `item`.
    void AdviseData(HSZ item);
    // From the DDE callback: the partner ended the conversation.
    void PartnerDisconnected();

    // Items of this conversation (TDdeClientItem::SetDdeConv keeps this).
    void AddItem(TDdeClientItem* item);
    void RemoveItem(TDdeClientItem* item);

private:
    HCONV Connect() const;
    void Forget();

    std::string service_;
    std::string topic_;
    std::string serviceApplication_;
    TDdeConnectMode connectMode_ = ddeAutomatic;
    HCONV conv_ = nullptr;
    std::vector<TDdeClientItem*> items_;
};

} // namespace dde
