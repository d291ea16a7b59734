// The application server's interface as the client calls it: a dual interface
// after IDispatch, slots in DISPID order. The server builds the same layout
// from its IDL; the late-bound path needs only the DISPIDs.
#pragma once

#include "lib/forms/WinApi.h"

#include <ole2.h>

namespace remote {

extern const IID IID_IAppServer; // {1AEFCC20-7A24-11D2-98B0-C69BEB4B5B6D}

enum AppServerDispId : DISPID {
    kDispAS_ApplyUpdates = 20000000,
    kDispAS_GetRecords = 20000001,
    kDispAS_DataRequest = 20000002,
    kDispAS_GetProviderNames = 20000003,
    kDispAS_GetParams = 20000004,
    kDispAS_RowRequest = 20000005,
    kDispAS_Execute = 20000006,
};

// AS_GetRecords is slot 8 of the vtable below: IUnknown's 3, IDispatch's 4,
// then AS_ApplyUpdates.
constexpr int kGetRecordsSlot = 8;

// The [out, retval] result of each method is its last pointer parameter.
struct IAppServer : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE AS_ApplyUpdates(BSTR providerName, VARIANT delta,
                                                      LONG maxErrors, LONG* errorCount,
                                                      VARIANT* ownerData, VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_GetRecords(BSTR providerName, LONG count, LONG* recsOut,
                                                    LONG options, BSTR commandText, VARIANT* params,
                                                    VARIANT* ownerData, VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_DataRequest(BSTR providerName, VARIANT data,
                                                     VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_GetProviderNames(VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_GetParams(BSTR providerName, VARIANT* ownerData,
                                                   VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_RowRequest(BSTR providerName, VARIANT row,
                                                    LONG requestType, VARIANT* ownerData,
                                                    VARIANT* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE AS_Execute(BSTR providerName, BSTR commandText,
                                                 VARIANT* params, VARIANT* ownerData) = 0;
};

} // namespace remote
