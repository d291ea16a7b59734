// Lets a test wait for something that arrives through this thread's message
// queue (DDE notifications, window messages) without a fixed sleep.
#pragma once

#include <functional>

namespace testsupport {

// Dispatches this thread's messages until `done()` is true or `timeoutMs` has
// passed; returns the last value of `done()`. With no `done`, pumps for the
// whole time (use it to show that something does NOT arrive).
bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs);
void PumpMessagesFor(int ms);

} // namespace testsupport
