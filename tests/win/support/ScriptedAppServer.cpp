/*
 * Answers remote data requests from a function the test supplies. The registered class makes a new
 * Object for each creation request, and all of these share the owner's answer function and call
 * list. A request arrives in Invoke, is unpacked and recorded, is answered by the function or with
 * an empty packet for a reset, and goes back as a byte array. Objects hold a plain reference to
 * the owner, so they must not outlive it.
 */
#include "tests/win/support/ScriptedAppServer.h"

#include <cstring>

#include "lib/remote/AppServer.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DataPacket.h"

namespace testsupport {

class ScriptedAppServer::Object final : public IDispatch {
public:
    explicit Object(ScriptedAppServer& owner) : owner_(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out =
            iid == IID_IUnknown || iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is kept in a local because the member no longer exists after the delete.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }

    // AS_GetRecords(provider, count, [out] recsOut, options, commandText,
    // [in, out] params, [in, out] ownerData): arguments arrive last to first.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        if (id != remote::kDispAS_GetRecords)
            return DISP_E_MEMBERNOTFOUND;
        // With seven arguments in reverse order, parameter n counted from 0 sits at a[6 - n]: the
        // provider at a[6], the count at a[5], the command text at a[2].
        const VARIANT* a = params->rgvarg;
        if (params->cArgs != 7 || a[6].vt != VT_BSTR || a[2].vt != VT_BSTR ||
            a[4].vt != (VT_I4 | VT_BYREF) || !result)
            return DISP_E_TYPEMISMATCH;
        Call call{remote::AnsiText(a[6].bstrVal), a[5].lVal, a[3].lVal,
                  remote::AnsiText(a[2].bstrVal)};
        // Recorded before the answer is made, so resets are in the list as well, and the test's
        // function already finds its own call there.
        owner_.calls_.push_back(call);
        // Both conditions are needed: count 0 with options 3 is a reset, but count -1 with options
        // 3 is a query and goes to the test's function.
        const bool reset = call.count == 0 && (call.options & 2);
        const std::vector<std::uint8_t> packet =
            reset ? remote::WriteDataPacket({}, {}) : owner_.answer_(call);
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(packet.size()));
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        if (!packet.empty())
            std::memcpy(data, packet.data(), packet.size());
        SafeArrayUnaccessData(array);
        *a[4].plVal = 0;
        VariantInit(result);
        result->vt = VT_ARRAY | VT_UI1;
        // The array passes to the caller with the result; clearing that VARIANT frees it.
        result->parray = array;
        return S_OK;
    }

private:
    ScriptedAppServer& owner_;
    ULONG references_ = 0;
};

ScriptedAppServer::ScriptedAppServer(const char* classId, Answer answer)
    : answer_(std::move(answer)) {
    class_ = std::make_unique<InProcessClass>(classId, [this](REFIID iid, void** out) {
        Object* object = new Object(*this);
        // A new object counts 0, so this temporary reference carries it through QueryInterface. On
        // success the count goes 1, 2, 1 and the caller holds the last one; for a refused
        // interface it goes 1, 0 and Release deletes the object.
        object->AddRef();
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    });
}

// class_ is declared last and so destroyed first: the registration is revoked while the answer
// function and the call list still exist.
ScriptedAppServer::~ScriptedAppServer() = default;

} // namespace testsupport
