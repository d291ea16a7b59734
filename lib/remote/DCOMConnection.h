// TDCOMConnection: the window's connection to the application server object,
// created by class id (or ProgID) on this machine. Datasets take the object
// from here at each Open; disconnecting makes them let go of it first.
#pragma once

#include "lib/forms/Component.h"
#include "lib/forms/WinApi.h"

#include <ole2.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

namespace remote {

class AppServerClient;
class TClientDataSet;

class TDCOMConnection : public forms::TComponent {
public:
    explicit TDCOMConnection(forms::TComponent* owner = nullptr);
    ~TDCOMConnection() override; // disconnects

    const char* ClassName() const override { return "TDCOMConnection"; }

    std::string ServerGUID;   // "{...}"; when empty, ServerName's class id is used
    std::string ServerName;   // ProgID
    std::string ComputerName; // empty: this machine
    bool LoginPrompt = false; // this layer has no login dialog; kept as stored

    bool Connected() const { return server_ != nullptr; }
    // While the description is read, only remembers the value; Loaded acts on it.
    void SetConnected(bool connected);
    void Loaded() override;

    // The server object's client, connecting first if need be. Raises
    // EOleSysError. One per connection: taking IAppServer again at every Open
    // cost two round trips to the server (the query, then the release).
    std::shared_ptr<AppServerClient> AppServer();

private:
    friend class TClientDataSet;
    void Connect();
    void Disconnect();
    void AddDataSet(TClientDataSet* dataSet);
    void RemoveDataSet(TClientDataSet* dataSet);

    Microsoft::WRL::ComPtr<IDispatch> server_;
    std::shared_ptr<AppServerClient> client_;
    std::vector<TClientDataSet*> dataSets_;
    bool storedConnected_ = false;
};

} // namespace remote
