// A COM class served from inside the test process, registered with
// CoRegisterClassObject for as long as the object lives, so that
// CoCreateInstance (CLSCTX_INPROC_SERVER) finds it like a registered server.
// Needs COM initialised on the thread.
#pragma once

#include "lib/forms/WinApi.h"

#include <ole2.h>

#include <functional>
#include <memory>

namespace testsupport {

class InProcessClass {
public:
    // `make` answers each CreateInstance: a new object's interface `iid` in *out.
    using Maker = std::function<HRESULT(REFIID iid, void** out)>;
    InProcessClass(const char* classId, Maker make);
    ~InProcessClass(); // revokes the registration
    InProcessClass(const InProcessClass&) = delete;
    InProcessClass& operator=(const InProcessClass&) = delete;

    HRESULT Registration() const { return registration_; } // S_OK when registered

private:
    class Factory;
    std::unique_ptr<Factory> factory_;
    HRESULT registration_ = E_FAIL;
    DWORD cookie_ = 0;
};

} // namespace testsupport
