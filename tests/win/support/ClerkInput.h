// What a clerk does with the mouse and the keyboard, synthesized with
// SendInput so that it reaches the windows as the system delivers it: the
// pointer moved, buttons pressed and released, keys pressed. Screen
// coordinates. The caller pumps its messages afterwards.
#pragma once

#include <initializer_list>

#include "lib/forms/WinApi.h"

namespace testsupport {

void MoveMouseTo(POINT screen);
void LeftButton(bool down);
void RightButton(bool down);
// Moves there, then presses and releases the button.
void LeftClickAt(POINT screen);
void RightClickAt(POINT screen);
// Presses the keys in order and releases them in reverse ("Shift, F10").
void PressKeys(std::initializer_list<WORD> keys);

// The centre of a window's rectangle, or of a part of it given in the
// window's own coordinates (GetWindowRect's origin).
POINT CentreOf(HWND window);
POINT CentreOf(HWND window, const RECT& part);

} // namespace testsupport
