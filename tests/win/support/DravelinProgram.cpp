/*
 * Starts the program and polls for its main window by class name and process id, so another
 * running copy is not mistaken for it.
 */
#include "tests/win/support/DravelinProgram.h"

#include "tests/win/support/TestPaths.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/UserInput.h"
#include "tools/probe/WindowProbe.h"

namespace testsupport {

HWND WaitForVisibleWindow(const Process& program, int timeoutMs) {
    HWND form = nullptr;
    PumpMessagesUntil(
        [&] {
            form = FindTopWindow("TFormDravelin", nullptr, program.Id(), 0);
            return form && IsWindowVisible(form);
        },
        timeoutMs);
    // Checked again because a wait that timed out can leave a window here that was found but is
    // still hidden.
    return form && IsWindowVisible(form) ? form : nullptr;
}

HWND StartDravelin(Process& program, int showMode) {
    PointerAside();
    if (!program.Start(testpaths::Program("Dravelin.exe"), "", showMode))
        return nullptr;
    return WaitForVisibleWindow(program);
}

} // namespace testsupport
