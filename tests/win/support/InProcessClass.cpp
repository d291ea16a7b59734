/*
 * Puts a caller's function behind a COM class factory: the constructor wraps the function in a
 * Factory and registers that under the class id, CreateInstance passes each request on to it, and
 * the destructor takes the registration back.
 */
#include "tests/win/support/InProcessClass.h"

#include <string>

namespace testsupport {

// Lives as long as its InProcessClass, so it counts no references.
class InProcessClass::Factory final : public IClassFactory {
public:
    explicit Factory(Maker make) : make_(std::move(make)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        return S_OK;
    }
    // The unique_ptr in InProcessClass owns the factory, so the counts are constants and Release
    // never deletes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return make_(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    Maker make_;
};

InProcessClass::InProcessClass(const char* classId, Maker make)
    : factory_(std::make_unique<Factory>(std::move(make))) {
    std::wstring text(classId, classId + std::char_traits<char>::length(classId));
    CLSID id;
    // A class id that does not parse leaves its failure code here; nothing is registered then, and
    // the destructor, testing the same value, revokes nothing.
    registration_ = CLSIDFromString(text.data(), &id);
    if (SUCCEEDED(registration_))
        registration_ = CoRegisterClassObject(id, factory_.get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &cookie_);
}

InProcessClass::~InProcessClass() {
    if (SUCCEEDED(registration_))
        CoRevokeClassObject(cookie_);
}

} // namespace testsupport
