// Where callbacks from Windows hand the exceptions they caught: the handler
// the application installs, or the debugger's output when there is none.
#include "lib/forms/Exceptions.h"

#include "lib/forms/WinApi.h"

namespace forms {

namespace {
ExceptionHandler gHandler = nullptr;
}

void SetExceptionHandler(ExceptionHandler handler) {
    gHandler = handler;
}

void HandleCurrentException() {
    std::exception_ptr error = std::current_exception();
    if (gHandler) {
        gHandler(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA("unknown exception");
    }
}

} // namespace forms
