#include "tools/probe/MessagePump.h"

#include "lib/forms/WinApi.h"

namespace testsupport {

namespace {
void DispatchPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        DispatchPending();
        if (done && done())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= static_cast<DWORD>(timeoutMs))
            return done ? done() : true;
        // Wake at least every 10 ms: `done` may watch another process, which
        // sends this thread no message when it changes.
        const DWORD left = static_cast<DWORD>(timeoutMs) - elapsed;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 10 ? left : 10, QS_ALLINPUT);
    }
}

void PumpMessagesFor(int ms) {
    PumpMessagesUntil(nullptr, ms);
}

} // namespace testsupport
