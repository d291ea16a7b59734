// How every window class of this tree finds the object its window belongs
// to: the object goes in as CreateWindowEx's last argument, is attached to the
// window at WM_NCCREATE under the kind that `key` names, and is let go at
// WM_NCDESTROY. Each kind of object has a key of its own, so that a window of
// another kind never reads as one. Windows made by others and subclassed (the
// common controls) are attached by hand; DDEML's conversation windows are not
// ours at all and are watched by subclassing alone.
//
// The objects are kept in a table of this process, not as window properties:
// the lookup runs for every message every window receives, and under Wine
// each property read is a round trip to the wineserver.
#pragma once

#include "lib/forms/WinApi.h"

namespace forms {

// For a window procedure: the object for `window`, null before WM_NCCREATE
// (the first messages of a top-level window come earlier) and after
// WM_NCDESTROY, which is the last message that still finds it.
void* WindowObject(HWND window, UINT message, LPARAM lParam, const char* key);

// Attaching by hand, finding without a message, and letting go.
void AttachWindowObject(HWND window, const char* key, void* object);
void* FindWindowObject(HWND window, const char* key);
void DetachWindowObject(HWND window);

} // namespace forms
