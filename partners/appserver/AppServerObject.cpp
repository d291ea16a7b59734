/*
 * Implements the COM object behind IAppServer: requests for records and provider names are
 * answered, the remaining calls fail with E_NOTIMPL. The IAppServer methods run their bodies
 * inside Serve, which writes the log line and turns whatever is thrown into an HRESULT with error
 * info, so that no C++ exception reaches the COM caller. Late-bound calls enter through Invoke and
 * are led by the type information to the same virtual methods. CreateAppServer makes the object
 * and Release ends it when the last reference goes. The fault switches can delay a call, make it
 * fail or spoil its records.
 */
#include "partners/appserver/AppServerObject.h"

#include "lib/forms/Exceptions.h"
#include "partners/common/LogText.h"

#include "partners/appserver/KestroCom.h"
#include "partners/appserver/Providers.h"
#include "partners/appserver/RequestLog.h"
#include "partners/appserver/ServerLifetime.h"
#include "partners/appserver/Settings.h"
#include "partners/appserver/Text.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrocom {

using partners::Quoted;
namespace {

// A failure with its own HRESULT; other exceptions answer E_FAIL.
class CallError : public std::runtime_error {
public:
    CallError(HRESULT code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    HRESULT Code() const { return code_; }

private:
    HRESULT code_;
};

// A null BSTR counts as an empty string, and SysStringLen answers 0 for it. The length comes from
// the BSTR itself, not from a terminator.
std::string Utf8(BSTR text) {
    return Utf8FromWide(text ? text : L"", SysStringLen(text));
}

// Sets the error info for the caller; never raises, since it runs inside
// catch blocks.
HRESULT Fail(HRESULT code, const char* message) noexcept {
    std::wstring description;
    // The conversion may run out of memory. The description then stays empty, and the caller still
    // gets the code.
    try {
        description = WideFromUtf8(message);
    } catch (...) {
    }
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(IID_IAppServer);
        create->SetSource(const_cast<wchar_t*>(L"Morvik.KestroCom"));
        create->SetDescription(const_cast<wchar_t*>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // The error info is kept per thread and SetErrorInfo takes its own reference, so both
            // local ones are released here.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return code;
}

// The type information of IAppServer from the library embedded in this exe.
ITypeInfo* AppServerTypeInfo() {
    // Loaded on the first call and kept for the life of the process. A failed load is kept as
    // well, as null, which is why the IDispatch methods test for it.
    static ITypeInfo* typeInfo = [] {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        ITypeLib* library = nullptr;
        ITypeInfo* info = nullptr;
        // REGKIND_NONE loads the library without writing to the registry.
        if (SUCCEEDED(LoadTypeLibEx(exe, REGKIND_NONE, &library))) {
            library->GetTypeInfoOfGuid(IID_IAppServer, &info);
            library->Release();
        }
        return info;
    }();
    return typeInfo;
}

// Hands the bytes over as a one-dimensional byte array, which the caller then owns. The variant's
// type is set last, so a failed allocation leaves the result as Serve initialised it.
void PutPacket(const std::vector<uint8_t>& bytes, VARIANT* result) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        throw std::bad_alloc();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (!bytes.empty())
        memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    V_VT(result) = VT_ARRAY | VT_UI1;
    V_ARRAY(result) = array;
}

// The answer to AS_GetRecords, as the fault switches have it; the outcome
// for the request log.
std::string AnswerRecords(std::vector<uint8_t> packet, long count, VARIANT* result) {
    // The packet is taken by value because two of the faults shorten it. The null fault returns at
    // once and so puts no packet and never logs "noreset".
    std::string outcome = "rows=" + std::to_string(count);
    switch (Faults().Result) {
    case FaultSwitches::Answer::Packet:
        break;
    case FaultSwitches::Answer::Null:
        V_VT(result) = VT_NULL;
        return outcome + " fault=null";
    case FaultSwitches::Answer::Short:
        packet.resize(20);
        outcome += " fault=short";
        break;
    case FaultSwitches::Answer::Malformed:
        // Cut off inside its last record (inside its metadata when it has no rows).
        packet.pop_back();
        outcome += " fault=malformed";
        break;
    }
    // Just the note for the log; the switch itself has already acted, as an argument to
    // GetRecords.
    if (Faults().NoResetCall)
        outcome += " fault=noreset";
    PutPacket(packet, result);
    return outcome;
}

class AppServer final : public IAppServer, public ISupportErrorInfo {
public:
    // The object starts with one reference, which belongs to its creator. The serial number ties
    // its log lines together.
    AppServer() : serial_(++created_) {
        ObjectCreated();
        LogObject("CreateInstance -> object ", "");
    }
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // IUnknown, IDispatch and IAppServer answer the same pointer: COM compares objects by
        // their IUnknown, and a cast straight to IUnknown would be ambiguous with two bases.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAppServer) {
            *object = static_cast<IAppServer*>(this);
        } else if (iid == IID_ISupportErrorInfo) {
            *object = static_cast<ISupportErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied because no member may be read after the delete. The log line needs
        // serial_ and therefore comes before it.
        ULONG left = --references_;
        if (left == 0) {
            LogObject("Release -> object ", " destroyed");
            delete this;
            ObjectDestroyed();
        }
        return left;
    }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        // Callers ask this before they trust the thread's error info; Fail sets it on behalf of
        // IAppServer.
        return iid == IID_IAppServer ? S_OK : S_FALSE;
    }

    // IDispatch, served from the type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = AppServerTypeInfo() ? 1 : 0;
        return S_OK;
    }
    // There is one type description, at index 0. The pointer is shared by all objects, so the
    // caller gets a reference of its own to release.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        if (!AppServerTypeInfo())
            return TYPE_E_CANTLOADLIBRARY;
        *info = AppServerTypeInfo();
        (*info)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        if (!AppServerTypeInfo())
            return TYPE_E_CANTLOADLIBRARY;
        return DispGetIDsOfNames(AppServerTypeInfo(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        if (!AppServerTypeInfo())
            return TYPE_E_CANTLOADLIBRARY;
        // The type information unpacks the arguments and calls through the vtable of the pointer
        // it is given, which is passed untyped. The cast makes sure that it is the IAppServer one.
        return AppServerTypeInfo()->Invoke(static_cast<IAppServer*>(this), id, flags, params,
                                           result, exception, argumentError);
    }

    // IAppServer
    HRESULT STDMETHODCALLTYPE AS_ApplyUpdates(BSTR provider, VARIANT, LONG, LONG* errorCount,
                                              VARIANT*, VARIANT* result) override {
        // Cleared ahead of the failure, so the caller never reads an uninitialised count.
        if (errorCount)
            *errorCount = 0;
        return NotSupported("AS_ApplyUpdates", provider, result);
    }

    HRESULT STDMETHODCALLTYPE AS_GetRecords(BSTR provider, LONG count, LONG* recsOut, LONG options,
                                            BSTR commandText, VARIANT*, VARIANT*,
                                            VARIANT* result) override {
        if (recsOut)
            *recsOut = 0;
        // A lambda rather than a string, so that the conversions run inside Serve's try block and
        // a failure there becomes an HRESULT.
        auto request = [&] {
            return " provider=" + Quoted(Utf8(provider)) + " count=" + std::to_string(count) +
                   " options=" + std::to_string(options) + " text=" + Quoted(Utf8(commandText));
        };
        return Serve("AS_GetRecords", result, request, [&] {
            // Both checks come before GetRecords, so a bad call fails without fetching anything.
            // The count is stored before the fault switches act and tells the fetched rows even
            // when the packet is withheld or cut.
            CheckResult(result);
            CheckProvider(provider);
            Records records = GetRecords(count, options, Utf8(commandText), Faults().NoResetCall);
            if (recsOut)
                *recsOut = records.Count;
            return AnswerRecords(std::move(records.Packet), records.Count, result);
        });
    }

    HRESULT STDMETHODCALLTYPE AS_DataRequest(BSTR provider, VARIANT, VARIANT* result) override {
        return NotSupported("AS_DataRequest", provider, result);
    }

    HRESULT STDMETHODCALLTYPE AS_GetProviderNames(VARIANT* result) override {
        return Serve(
            "AS_GetProviderNames", result, [] { return std::string(); },
            [&] {
                CheckResult(result);
                const auto& names = ProviderNames();
                // The names travel as an array of variants, each holding a BSTR.
                SAFEARRAY* array =
                    SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size()));
                if (!array)
                    throw std::bad_alloc();
                for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
                    VARIANT name;
                    V_VT(&name) = VT_BSTR;
                    V_BSTR(&name) = SysAllocString(names[static_cast<size_t>(i)].c_str());
                    SafeArrayPutElement(array, &i, &name); // copies the variant
                    // The array has its own copy of the string, so this frees the local one.
                    VariantClear(&name);
                }
                V_VT(result) = VT_ARRAY | VT_VARIANT;
                V_ARRAY(result) = array;
                return "names=" + std::to_string(names.size());
            });
    }

    HRESULT STDMETHODCALLTYPE AS_GetParams(BSTR provider, VARIANT*, VARIANT* result) override {
        return NotSupported("AS_GetParams", provider, result);
    }

    HRESULT STDMETHODCALLTYPE AS_RowRequest(BSTR provider, VARIANT, LONG, VARIANT*,
                                            VARIANT* result) override {
        return NotSupported("AS_RowRequest", provider, result);
    }

    HRESULT STDMETHODCALLTYPE AS_Execute(BSTR provider, BSTR, VARIANT*, VARIANT*) override {
        // This method has no result parameter; Serve accepts null and skips the initialisation.
        return NotSupported("AS_Execute", provider, nullptr);
    }

private:
    // Private, so that an AppServer cannot live on the stack or be deleted from outside; Release
    // is the way to end it.
    ~AppServer() = default;

    // Throws instead of returning the code, so that the failure is logged and gets error info like
    // the others.
    static void CheckResult(VARIANT* result) {
        if (!result)
            throw CallError(E_POINTER, "No place for the result");
    }

    // A null provider is looked up as an empty name.
    static void CheckProvider(BSTR provider) {
        std::wstring name(provider ? provider : L"", SysStringLen(provider));
        if (!HasProvider(name))
            throw CallError(E_FAIL, "Provider \"" + Utf8FromWide(name) + "\" not found");
    }

    // A failing log must not disturb creation or release, so exceptions end here.
    void LogObject(const char* head, const char* tail) const noexcept {
        try {
            LogLine(head + std::to_string(serial_) + tail);
        } catch (...) {
        }
    }

    // Runs one call: its log line's request part, the fault delay, the body,
    // the log line, and every failure turned into an HRESULT with error info.
    // The body answers the outcome for the log.
    template <class Request, class Body>
    static HRESULT Serve(const char* method, VARIANT* result, Request&& request,
                         Body&& body) noexcept {
        // VariantInit and not VariantClear: an out parameter may arrive as uninitialised memory,
        // which must not be freed. After an early failure the result is thus empty.
        if (result)
            VariantInit(result);
        std::string line;
        try {
            // Built before anything else can fail, so that Failed can log the request together
            // with its error. If request() itself throws, the line is still empty.
            line = method + request() + " -> ";
            // A mistyped fault value fails the calls openly instead of being ignored.
            if (!Faults().Invalid.empty())
                throw CallError(E_FAIL,
                                "Unknown KESTROCOM_FAULT value \"" + Faults().Invalid + "\"");
            if (Faults().DelayMs)
                Sleep(Faults().DelayMs);
            LogLine(line + body());
            return S_OK;
        } catch (const CallError& e) {
            return Failed(line, e.Code(), e.what());
        } catch (const std::bad_alloc&) {
            return Failed(line, E_OUTOFMEMORY, "Out of memory");
        } catch (const std::exception& e) {
            return Failed(line, E_FAIL, e.what());
        } catch (...) {
            return Failed(line, E_UNEXPECTED, "Unexpected error");
        }
    }

    static HRESULT Failed(const std::string& line, HRESULT code, const char* message) noexcept {
        try {
            LogLine(line + "error=" + Quoted(message));
        } catch (...) {
        }
        return Fail(code, message);
    }

    // Goes through Serve so that refused calls show up in the log too. The body only throws, so
    // its return type is spelled out: Serve appends what the body returns to a string.
    static HRESULT NotSupported(const char* method, BSTR provider, VARIANT* result) noexcept {
        return Serve(
            method, result, [&] { return " provider=" + Quoted(Utf8(provider)); },
            [&]() -> std::string {
                throw CallError(E_NOTIMPL,
                                std::string(method) + " is not supported by this server");
            });
    }

    static inline long created_ = 0;
    long serial_;
    ULONG references_ = 1;
};

} // namespace

HRESULT CreateAppServer(REFIID iid, void** object) {
    try {
        // QueryInterface adds the caller's reference and Release drops the creator's. When the
        // interface is unknown, that Release destroys the object and the caller gets
        // E_NOINTERFACE.
        AppServer* server = new AppServer;
        HRESULT hr = server->QueryInterface(iid, object);
        server->Release();
        return hr;
    } catch (...) {
        forms::HandleCurrentException();
        return E_OUTOFMEMORY;
    }
}

} // namespace kestrocom
