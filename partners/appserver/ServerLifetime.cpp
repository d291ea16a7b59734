#include "partners/appserver/ServerLifetime.h"

#include "lib/forms/WinApi.h"
#include "partners/appserver/AppServerObject.h"
#include "partners/appserver/KestroCom.h"
#include "partners/appserver/RequestLog.h"
#include "partners/common/LogText.h"

namespace kestrocom {
namespace {

long gUsers = 0;        // live objects and factory locks
DWORD gClassCookie = 0; // non-zero while the class is offered

// Once nothing is left, the class is withdrawn at once, so that an activation
// that comes while this process winds down starts a fresh server.
void UserGone() {
    if (--gUsers > 0)
        return;
    if (gClassCookie) {
        CoRevokeClassObject(gClassCookie);
        gClassCookie = 0;
    }
    PostQuitMessage(0);
}

class ClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // A static object: its references do not keep the server alive.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateAppServer(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            ++gUsers;
        else
            UserGone();
        return S_OK;
    }
};

ClassFactory gFactory;

} // namespace

void ObjectCreated() {
    ++gUsers;
}
void ObjectDestroyed() {
    UserGone();
}

int RunServer() {
    partners::LogExceptionsTo(&LogLine);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    HRESULT hr = CoRegisterClassObject(CLSID_KestroCom, &gFactory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &gClassCookie);
    if (SUCCEEDED(hr)) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (gClassCookie)
            CoRevokeClassObject(gClassCookie);
    }
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}

} // namespace kestrocom
