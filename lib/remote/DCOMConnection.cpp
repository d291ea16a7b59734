#include "lib/remote/DCOMConnection.h"

#include "lib/remote/AppServerClient.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/ComText.h"
#include "lib/remote/OleErrors.h"

#include <algorithm>

namespace remote {

TDCOMConnection::TDCOMConnection(forms::TComponent* owner) : TComponent(owner) {}

TDCOMConnection::~TDCOMConnection() {
    Disconnect();
    for (TClientDataSet* dataSet : dataSets_)
        dataSet->remoteServer_ = nullptr;
}

void TDCOMConnection::SetConnected(bool connected) {
    if (Loading()) {
        storedConnected_ = connected;
        return;
    }
    if (connected && !Connected())
        Connect();
    if (!connected && Connected())
        Disconnect();
}

void TDCOMConnection::Loaded() {
    TComponent::Loaded();
    if (storedConnected_)
        SetConnected(true);
}

std::shared_ptr<AppServerClient> TDCOMConnection::AppServer() {
    if (!Connected())
        Connect();
    if (!client_)
        client_ = std::make_shared<AppServerClient>(server_.Get());
    return client_;
}

void TDCOMConnection::Connect() {
    CLSID classId;
    HRESULT hr = ServerGUID.empty() ? CLSIDFromProgID(BString(ServerName).Get(), &classId)
                                    : CLSIDFromString(BString(ServerGUID).Get(), &classId);
    if (FAILED(hr))
        RaiseOleSysError(hr);
    // ComputerName is always empty for the window: the object is made on this machine.
    Microsoft::WRL::ComPtr<IUnknown> object;
    hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                          IID_IUnknown, reinterpret_cast<void**>(object.GetAddressOf()));
    if (FAILED(hr))
        RaiseOleSysError(hr);
    Microsoft::WRL::ComPtr<IDispatch> server;
    hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(server.GetAddressOf()));
    if (FAILED(hr))
        RaiseOleSysError(hr);
    server_ = server;
}

void TDCOMConnection::Disconnect() {
    // The datasets keep their rows but drop their hold on the object, so that
    // releasing it here really ends it and the next Open makes a new one.
    for (TClientDataSet* dataSet : dataSets_)
        dataSet->ReleaseServer();
    client_.reset();
    server_.Reset();
}

void TDCOMConnection::AddDataSet(TClientDataSet* dataSet) {
    dataSets_.push_back(dataSet);
}

void TDCOMConnection::RemoveDataSet(TClientDataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

} // namespace remote
