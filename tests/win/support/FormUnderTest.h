// The price-history window made in the test process from the program's own
// window description, with an application object of its own, as the program
// block makes it: created, loaded (so the conversation and the server
// connection are opened as at start-up), its window handle made. Show() runs
// the show handler. Pumping goes through the application's own message
// handling and notes the quit request that a shutdown posts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/forms/Application.h"
#include "src/FrmDravelin.h"

namespace testsupport {

class FormUnderTest {
public:
    // From the program's description (ProgramDescription) or another one;
    // raises what loading it raises.
    explicit FormUnderTest(const std::string& description);
    FormUnderTest();
    ~FormUnderTest(); // destroys the form with the application
    FormUnderTest(const FormUnderTest&) = delete;
    FormUnderTest& operator=(const FormUnderTest&) = delete;

    TFormDravelin& Form() const { return *form_; }
    forms::TApplication& App() const { return *app_; }
    TFormDravelin* operator->() const { return form_; }

    // Handles the messages waiting, then waits for more until `done()` holds
    // or `timeoutMs` has passed; returns the last value of `done()`. Stops
    // early once the quit request has been taken.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
    void PumpFor(int ms);
    // True once the message loop would have ended: a quit request was taken.
    bool QuitRequested() const { return app_->Terminated(); }

private:
    std::unique_ptr<forms::TApplication> app_;
    TFormDravelin* form_ = nullptr; // owned by the application
};

} // namespace testsupport
