/*
 * Builds the form in steps, application first, then the form, its description and its window
 * handle, and afterwards drives it by alternating message handling with a test of the caller's
 * condition.
 */
#include "tests/win/support/FormUnderTest.h"

#include "lib/forms/FormLoader.h"
#include "tests/win/support/SkinVariants.h"

namespace testsupport {

FormUnderTest::FormUnderTest(const std::string& description)
    : app_(std::make_unique<forms::TApplication>()) {
    app_->Initialize();
    form_ = new TFormDravelin(app_.get());
    forms::ReadComponent(*form_, description);
    form_->CreateHandle();
}

FormUnderTest::FormUnderTest() : FormUnderTest(ProgramDescription()) {}

FormUnderTest::~FormUnderTest() = default;

bool FormUnderTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        app_->ProcessMessages();
        if (done && done())
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        // The messages were handled just before this, so even a timeout of 0 gets one full pass.
        if (QuitRequested() || elapsed >= static_cast<DWORD>(timeoutMs))
            return done && done();
        // Wake every 10 ms: `done` may watch another process.
        const DWORD left = static_cast<DWORD>(timeoutMs) - elapsed;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 10 ? left : 10, QS_ALLINPUT);
    }
}

void FormUnderTest::PumpFor(int ms) {
    PumpUntil(nullptr, ms);
}

} // namespace testsupport
