#include "lib/remote/AppServerClient.h"

#include "lib/remote/ComText.h"
#include "lib/remote/OleErrors.h"

#include <string>

namespace remote {

using Microsoft::WRL::ComPtr;

const IID IID_IAppServer = {
    0x1AEFCC20, 0x7A24, 0x11D2, {0x98, 0xB0, 0xC6, 0x9B, 0xEB, 0x4B, 0x5B, 0x6D}};

namespace {

// Frees the BSTRs of an EXCEPINFO once its description has been read.
std::string TakeDescription(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    std::string description = AnsiText(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return description;
}

// Releases what an ITypeInfo lent, whatever leaves the scope.
struct TypeAttr {
    ITypeInfo* info;
    TYPEATTR* attr = nullptr;
    explicit TypeAttr(ITypeInfo* i) : info(i) {
        if (FAILED(info->GetTypeAttr(&attr)))
            attr = nullptr;
    }
    ~TypeAttr() {
        if (attr)
            info->ReleaseTypeAttr(attr);
    }
    TypeAttr(const TypeAttr&) = delete;
    TypeAttr& operator=(const TypeAttr&) = delete;
};

// The vtable offset that `info` (an interface, or an interface it inherits
// from, up to a depth no real interface reaches) gives the method `id`; -1
// when it has none.
long VtableOffsetOf(ITypeInfo* info, MEMBERID id, int depth = 0) {
    const TypeAttr type(info);
    if (!type.attr || type.attr->typekind != TKIND_INTERFACE || depth > 8)
        return -1;
    for (UINT i = 0; i < type.attr->cFuncs; ++i) {
        FUNCDESC* func = nullptr;
        if (FAILED(info->GetFuncDesc(i, &func)))
            continue;
        const long offset = func->memid == id ? func->oVft : -1;
        info->ReleaseFuncDesc(func);
        if (offset >= 0)
            return offset;
    }
    HREFTYPE base = 0;
    ComPtr<ITypeInfo> baseInfo;
    if (type.attr->cImplTypes == 0 || FAILED(info->GetRefTypeOfImplType(0, &base)) ||
        FAILED(info->GetRefTypeInfo(base, baseInfo.GetAddressOf())))
        return -1;
    return VtableOffsetOf(baseInfo.Get(), id, depth + 1);
}

// Whether the object's own type information puts AS_GetRecords where this
// client calls it. A dual interface's dispatch side leads to its vtable side;
// an object without type information, or with a pure dispatch interface,
// tells nothing, and the vtable is not trusted then.
bool GetRecordsSlotConfirmed(IDispatch* object) {
    UINT count = 0;
    ComPtr<ITypeInfo> info;
    if (FAILED(object->GetTypeInfoCount(&count)) || count == 0 ||
        FAILED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.GetAddressOf())) || !info)
        return false;
    bool dispatch = false;
    {
        const TypeAttr type(info.Get());
        dispatch = type.attr && type.attr->typekind == TKIND_DISPATCH;
    }
    if (dispatch) {
        HREFTYPE vtableSide = 0;
        ComPtr<ITypeInfo> interfaceInfo;
        if (FAILED(info->GetRefTypeOfImplType(-1, &vtableSide)) ||
            FAILED(info->GetRefTypeInfo(vtableSide, interfaceInfo.GetAddressOf())))
            return false;
        info = interfaceInfo;
    }
    return VtableOffsetOf(info.Get(), kDispAS_GetRecords) == long(kGetRecordsSlot * sizeof(void*));
}

} // namespace

AppServerClient::AppServerClient(IDispatch* server) : dispatch_(server) {
    // An object without IAppServer is not an error: it is called late-bound.
    server->QueryInterface(IID_IAppServer, reinterpret_cast<void**>(appServer_.GetAddressOf()));
}

void AppServerClient::GetRecords(BSTR providerName, LONG count, LONG* recsOut, LONG options,
                                 BSTR commandText, VARIANT* params, VARIANT* ownerData,
                                 VARIANT* result) {
    VariantClear(result);
    if (!slotChecked_) {
        slotChecked_ = true;
        if (appServer_ && !GetRecordsSlotConfirmed(dispatch_.Get()))
            appServer_.Reset();
    }
    if (appServer_) {
        HRESULT hr = appServer_->AS_GetRecords(providerName, count, recsOut, options, commandText,
                                               params, ownerData, result);
        if (FAILED(hr))
            RaiseVtableError(hr);
        return;
    }
    // Invoke takes the arguments last to first; [out] and [in, out] ones by
    // reference. The variants only point at the caller's values: nothing to free.
    VARIANT args[7];
    for (VARIANT& arg : args)
        VariantInit(&arg);
    args[6].vt = VT_BSTR;
    args[6].bstrVal = providerName;
    args[5].vt = VT_I4;
    args[5].lVal = count;
    args[4].vt = VT_I4 | VT_BYREF;
    args[4].plVal = recsOut;
    args[3].vt = VT_I4;
    args[3].lVal = options;
    args[2].vt = VT_BSTR;
    args[2].bstrVal = commandText;
    args[1].vt = VT_VARIANT | VT_BYREF;
    args[1].pvarVal = params;
    args[0].vt = VT_VARIANT | VT_BYREF;
    args[0].pvarVal = ownerData;
    DISPPARAMS dispParams = {args, nullptr, 7, 0};
    EXCEPINFO excepInfo = {};
    UINT argError = 0;
    HRESULT hr = dispatch_->Invoke(kDispAS_GetRecords, IID_NULL, LOCALE_USER_DEFAULT,
                                   DISPATCH_METHOD, &dispParams, result, &excepInfo, &argError);
    if (hr == DISP_E_EXCEPTION) {
        std::string description = TakeDescription(excepInfo);
        RaiseServerError(excepInfo.scode != 0 ? excepInfo.scode : hr, description);
    }
    if (FAILED(hr))
        RaiseServerError(hr, std::string());
}

void AppServerClient::RaiseVtableError(HRESULT code) {
    std::string description;
    ComPtr<ISupportErrorInfo> support;
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(appServer_->QueryInterface(IID_ISupportErrorInfo,
                                             reinterpret_cast<void**>(support.GetAddressOf()))) &&
        support->InterfaceSupportsErrorInfo(IID_IAppServer) == S_OK &&
        GetErrorInfo(0, info.GetAddressOf()) == S_OK) {
        BString text;
        if (SUCCEEDED(info->GetDescription(text.Receive())))
            description = AnsiText(text.Get());
    }
    RaiseServerError(code, description);
}

} // namespace remote
