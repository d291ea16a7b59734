/*
 * Answers AS_GetRecords inside the test process, through the vtable or through IDispatch. Each
 * registered class has a factory function that makes an Object of the class's shape, and the shape
 * decides which interfaces and type information a client gets. Both calling paths turn their
 * arguments into a Call and go through Answer, which records it, asks the test's script and fills
 * the result; they differ only in how a failure's description travels back. An object that wraps a
 * real server hands its IDispatch calls to that server instead, and neither the script nor the
 * call list sees them.
 */
#include "tests/win/support/FakeAppServer.h"

#include <cstring>

#include "lib/remote/AppServer.h"
#include "lib/remote/ComText.h"
#include "tests/win/support/InProcessClass.h"
#include "tests/win/support/TestPaths.h"

namespace testsupport {

using remote::IAppServer;
using remote::IID_IAppServer;

namespace {

// True for the shapes that give out IAppServer itself. The other two refuse it, which leaves a
// client with IDispatch or with IUnknown alone.
bool HasVtable(FakeAppServer::Shape shape) {
    using Shape = FakeAppServer::Shape;
    return shape == Shape::AppServer || shape == Shape::MovedSlot || shape == Shape::NoTypeInfo;
}

// The interface's type information from a type library file: KestroCom.exe's
// own, or the tests' one with AS_GetRecords moved (MovedAppServer.idl).
ITypeInfo* TypeInfoFrom(const char* file, const IID& iid) {
    // Stays null when the file can't be loaded or lacks the interface, and the caller then reports
    // no type information. REGKIND_NONE loads the library without writing to the registry.
    ITypeLib* library = nullptr;
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(LoadTypeLibEx(remote::BString(testpaths::Program(file)).Get(), REGKIND_NONE,
                                &library))) {
        library->GetTypeInfoOfGuid(iid, &info);
        library->Release();
    }
    return info;
}

// Looked up in MovedAppServer.tlb, so it must equal the interface id in that library.
const IID kMovedAppServer = {
    0x6C2F4E81, 0x3B5A, 0x4D97, {0x8E, 0x0C, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};

} // namespace

// One COM object, deleted by its last Release. It changes the owner's counters from its
// constructor to its destructor, so the owner has to outlive it.
class FakeAppServer::Object final : public IAppServer, public ISupportErrorInfo {
public:
    Object(FakeAppServer& owner, Shape shape, IDispatch* real)
        : owner_(owner), shape_(shape), real_(real) {
        ++owner_.objectsMade;
        ++owner_.objectsAlive;
    }
    ~Object() {
        if (real_)
            real_->Release();
        --owner_.objectsAlive;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // IUnknown, IDispatch and IAppServer share one pointer, which keeps the object's COM
        // identity the same whichever of them is asked for. NoDispatch gets past this test with
        // IUnknown only.
        if (iid == IID_IUnknown || (iid == IID_IDispatch && shape_ != Shape::NoDispatch) ||
            (iid == IID_IAppServer && HasVtable(shape_)))
            *out = static_cast<IAppServer*>(this);
        else if (iid == IID_ISupportErrorInfo && HasVtable(shape_))
            *out = static_cast<ISupportErrorInfo*>(this);
        if (*out == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        // A client asks this before it trusts the thread's error object, so S_OK is what lets the
        // description set in AS_GetRecords be used.
        return iid == IID_IAppServer ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (real_)
            return real_->GetTypeInfoCount(count);
        *count = TypeInfo() ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        if (real_)
            return real_->GetTypeInfo(index, lcid, info);
        // Counted before the index is checked, so refused requests count too.
        ++owner_.typeInfoAsked;
        *info = index == 0 ? TypeInfo() : nullptr;
        if (!*info)
            return DISP_E_BADINDEX;
        (*info)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return real_ ? real_->GetIDsOfNames(iid, names, count, lcid, ids) : E_NOTIMPL;
    }

    // Late bound: the arguments arrive last to first, the [out] and [in, out]
    // ones by reference.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                     UINT* argError) override {
        if (real_)
            return real_->Invoke(id, iid, lcid, flags, params, result, excepInfo, argError);
        if (id != remote::kDispAS_GetRecords)
            return DISP_E_MEMBERNOTFOUND;
        // Seven arguments in reverse: a[6] is the provider, a[5] the count, a[4] the records out,
        // a[3] the options, a[2] the command text, a[1] the params and a[0] the owner data. The
        // exact types are demanded, with no conversion, so a client that packs them differently
        // fails here.
        const VARIANT* a = params->rgvarg;
        if (!(flags & DISPATCH_METHOD) || params->cArgs != 7 || a[6].vt != VT_BSTR ||
            a[5].vt != VT_I4 || a[4].vt != (VT_I4 | VT_BYREF) || a[3].vt != VT_I4 ||
            a[2].vt != VT_BSTR || a[1].vt != (VT_VARIANT | VT_BYREF) ||
            a[0].vt != (VT_VARIANT | VT_BYREF) || result == nullptr)
            return DISP_E_TYPEMISMATCH;
        *a[4].plVal = 0;
        Reply reply;
        HRESULT hr = Answer(Call{false, a[6].bstrVal, a[5].lVal, a[3].lVal, a[2].bstrVal,
                                 a[1].pvarVal->vt, a[0].pvarVal->vt},
                            result, reply);
        if (SUCCEEDED(hr))
            return hr;
        *excepInfo = EXCEPINFO{};
        // Whoever receives the EXCEPINFO frees its string, so it gets a copy of its own and not
        // the local one, which ends with this function.
        const remote::BString description(reply.description);
        excepInfo->bstrDescription =
            SysAllocStringLen(description.Get(), SysStringLen(description.Get()));
        // The script's code travels in scode, because the return value must be DISP_E_EXCEPTION
        // for the caller to look into the structure.
        excepInfo->scode = hr;
        return DISP_E_EXCEPTION;
    }

    HRESULT STDMETHODCALLTYPE AS_GetRecords(BSTR provider, LONG count, LONG* recsOut, LONG options,
                                            BSTR commandText, VARIANT* params, VARIANT* ownerData,
                                            VARIANT* result) override {
        *recsOut = 0;
        Reply reply;
        HRESULT hr =
            Answer(Call{true, provider, count, options, commandText, params->vt, ownerData->vt},
                   result, reply);
        if (SUCCEEDED(hr))
            return hr;
        // An early-bound failure returns its code directly and leaves the description in the
        // calling thread's error object. SetErrorInfo takes a reference of its own, so both local
        // ones are released.
        ICreateErrorInfo* create = nullptr;
        IErrorInfo* info = nullptr;
        CreateErrorInfo(&create);
        remote::BString description(reply.description);
        create->SetDescription(description.Get());
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        SetErrorInfo(0, info);
        info->Release();
        create->Release();
        return hr;
    }

    // Not used by the datasets.
    HRESULT STDMETHODCALLTYPE AS_ApplyUpdates(BSTR, VARIANT, LONG, LONG*, VARIANT*,
                                              VARIANT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AS_DataRequest(BSTR, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AS_GetProviderNames(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AS_GetParams(BSTR, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AS_RowRequest(BSTR, VARIANT, LONG, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AS_Execute(BSTR, BSTR, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }

private:
    ITypeInfo* TypeInfo() const {
        // Both libraries are loaded on the first call, whatever the shape, and shared by all later
        // objects. The statics keep their references for the rest of the process, which is why
        // GetTypeInfo adds one for its caller.
        static ITypeInfo* const real = TypeInfoFrom("KestroCom.exe", IID_IAppServer);
        static ITypeInfo* const moved = TypeInfoFrom("MovedAppServer.tlb", kMovedAppServer);
        return shape_ == Shape::AppServer ? real : shape_ == Shape::MovedSlot ? moved : nullptr;
    }

    // Records the call and fills `result` as the test's function says.
    HRESULT Answer(const Call& call, VARIANT* result, Reply& reply) {
        // Recorded before the script runs, so a script that looks at the call list finds the
        // current call at its end.
        owner_.calls.push_back(call);
        reply = owner_.script_(call);
        // The result is an out parameter that may hold garbage, so it is initialised and not
        // cleared. After an Error answer it stays empty.
        VariantInit(result);
        switch (reply.answer) {
        case Reply::Answer::Bytes: {
            // An empty packet still becomes an array, of length 0; the copy is skipped because the
            // vector's data pointer may then be null.
            SAFEARRAY* array =
                SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(reply.bytes.size()));
            void* data = nullptr;
            SafeArrayAccessData(array, &data);
            if (!reply.bytes.empty())
                std::memcpy(data, reply.bytes.data(), reply.bytes.size());
            SafeArrayUnaccessData(array);
            result->vt = VT_ARRAY | VT_UI1;
            result->parray = array;
            return S_OK;
        }
        case Reply::Answer::Null:
            result->vt = VT_NULL;
            return S_OK;
        case Reply::Answer::Text:
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(L"not a packet at all, but long enough");
            return S_OK;
        case Reply::Answer::Error:
            break;
        }
        return reply.code;
    }

    FakeAppServer& owner_;
    Shape shape_;
    IDispatch* real_;
    // Starts at 0, so the creator must call AddRef before it lets anyone else use the object.
    ULONG references_ = 0;
};

FakeAppServer::FakeAppServer(std::vector<Class> classes, Script script)
    : script_(std::move(script)) {
    for (const Class& c : classes)
        classes_.push_back(std::make_unique<InProcessClass>(
            c.id, [this, shape = c.shape, passOnTo = c.passOnTo](REFIID iid, void** out) {
                IDispatch* real = nullptr;
                if (passOnTo) {
                    CLSID realClass;
                    HRESULT hr = CLSIDFromString(remote::BString(passOnTo).Get(), &realClass);
                    // CLSCTX_LOCAL_SERVER demands a server in its own process. The reference
                    // gained here passes to the Object, whose destructor releases it.
                    if (SUCCEEDED(hr))
                        hr = CoCreateInstance(realClass, nullptr, CLSCTX_LOCAL_SERVER,
                                              IID_IDispatch, reinterpret_cast<void**>(&real));
                    // No Object exists yet, so a failed activation leaves the counters alone.
                    if (FAILED(hr))
                        return hr;
                }
                Object* object = new Object(*this, shape, real);
                // A temporary reference guards the query. On success the count goes 0, 1, 2, 1 and
                // the client holds the last one; on a refusal it goes 0, 1, 0 and the object
                // deletes itself.
                object->AddRef();
                const HRESULT hr = object->QueryInterface(iid, out);
                object->Release();
                return hr;
            }));
}

// Defined here because destroying the class list needs the full InProcessClass, which the header
// only declares.
FakeAppServer::~FakeAppServer() = default;

// Gives the first result that is not exactly S_OK, so a success code such as S_FALSE is reported
// as well.
HRESULT FakeAppServer::Registration() const {
    for (const auto& c : classes_)
        if (c->Registration() != S_OK)
            return c->Registration();
    return S_OK;
}

std::vector<std::string> SentCommands(const std::vector<FakeAppServer::Call>& calls) {
    std::vector<std::string> sent;
    // A reset has count 0 and bit 2 in its options: count 0 with options 3 is left out, count 0
    // with options 1 is kept.
    for (const FakeAppServer::Call& call : calls)
        if (!call.IsReset())
            sent.push_back(remote::AnsiText(call.commandText.data(), call.commandText.size()));
    return sent;
}

} // namespace testsupport
