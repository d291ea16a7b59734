// The mouse and the keyboard as a user drives them: synthesized input through
// SendInput, which the system routes to whatever window lies under the
// pointer or has the focus, in this process or another.
#pragma once

#include "lib/forms/WinApi.h"

#include <string>

namespace testsupport {

// Moves the pointer to a screen point.
void MouseTo(POINT p);
// Moves the pointer to the screen's bottom-left corner, before a program is
// started whose window synthesized clicks will reach. Under Wine, a window
// that appears under the pointer where synthesized input last left it gets
// the pointer's moves but loses its clicks until the pointer has moved once
// more by the X server's count (seen after one test's window closed under
// the pointer and the next program's window opened there).
void PointerAside();
void MouseButton(bool right, bool down);
// Press and release at a point; `clicks` 2 makes a double-click.
void Click(POINT p, bool right = false, int clicks = 1);
// Press at `from`, move in small steps to `to`, release there, from a thread
// of its own while this thread handles its messages.
void Drag(POINT from, POINT to);
// A key press and release, with Alt held when `alt`.
void Key(WORD virtualKey, bool alt = false);
// A key pressed and released while another is held (Shift and F10).
void KeyWith(WORD held, WORD virtualKey);
// Digits and capital letters as their keys, one after another (no Shift:
// letters come out small).
void TypeKeys(const std::string& keys);

} // namespace testsupport
