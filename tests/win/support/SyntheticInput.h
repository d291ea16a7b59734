// Input as the clerk gives it: mouse clicks and key strokes synthesized with
// SendInput, which Wine delivers through the X server like real input. Each
// call returns once the input is queued; pump to have it handled.
#pragma once

#include "lib/forms/WinApi.h"

#include <string>

namespace testsupport {

// A left click at the centre of `window`'s rectangle on the screen.
void ClickCentre(HWND window);
// A left click at `point`, in screen coordinates.
void ClickAt(POINT point);
// One key pressed and released, by virtual-key code.
void PressKey(WORD virtualKey);
// Digits and capital letters as their keys (no Shift: letters come out small).
void TypeKeys(const std::string& keys);

} // namespace testsupport
