// How every window class of this tree finds the object its window belongs
// to: the object goes in as CreateWindowEx's last argument, is attached to the
// window at WM_NCCREATE as the window property `key` names, and is let go at
// WM_NCDESTROY. Each kind of object has a key of its own, so that a window of
// another kind never reads as one. (Windows made by others and subclassed, like
// DDEML's conversation windows or the common controls, are attached by hand.)
#pragma once

#include "lib/forms/WinApi.h"

namespace forms {

// For a window procedure: the object for `window`, null before WM_NCCREATE
// (the first messages of a top-level window come earlier) and after
// WM_NCDESTROY, which is the last message that still finds it.
void* WindowObject(HWND window, UINT message, LPARAM lParam, const char* key);

} // namespace forms
