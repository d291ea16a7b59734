// The real Dravelin.exe as a test starts it: from the build's folder, with a
// show mode, and its window (class TFormDravelin) once it is visible.
#pragma once

#include "lib/forms/WinApi.h"
#include "tools/probe/Process.h"

namespace testsupport {

// Long enough for a start under Wine on a loaded machine.
constexpr int kDravelinStartMs = 15000;

// The visible window of `program`, waited for up to `timeoutMs` while this
// thread's messages are pumped; null when it did not show in time.
HWND WaitForVisibleWindow(const Process& program, int timeoutMs = kDravelinStartMs);

// Starts Dravelin.exe into `program` and waits for its visible window; null
// when the start failed or the window did not show.
HWND StartDravelin(Process& program, int showMode = SW_SHOWNORMAL);

} // namespace testsupport
