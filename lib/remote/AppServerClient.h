// The datasets' hold on the application server object: early-bound through
// IAppServer when the object offers it and its type information puts
// AS_GetRecords in the slot this client calls, else late-bound through
// IDispatch::Invoke by DISPID. Failing calls raise EOleException with the
// server's description (IErrorInfo or EXCEPINFO).
#pragma once

#include "lib/remote/AppServer.h"

#include <wrl/client.h>

namespace remote {

class AppServerClient {
public:
    explicit AppServerClient(IDispatch* server);

    // AS_GetRecords. Params and OwnerData are [in, out]; *result is cleared
    // and receives the packet variant.
    void GetRecords(BSTR providerName, LONG count, LONG* recsOut, LONG options, BSTR commandText,
                    VARIANT* params, VARIANT* ownerData, VARIANT* result);

private:
    [[noreturn]] void RaiseVtableError(HRESULT code);

    bool slotChecked_ = false; // at the first call

    Microsoft::WRL::ComPtr<IAppServer> appServer_;
    Microsoft::WRL::ComPtr<IDispatch> dispatch_;
};

} // namespace remote
