// The window's frame while it has no skin: a thin border and a caption strip
// with the caption text, drawn in the non-client area of a pop-up window.
// Dragging the strip moves the window; there are no caption buttons.
#pragma once

#include "lib/forms/WinApi.h"

namespace forms::plainframe {

constexpr int kBorder = 2;
constexpr int kCaptionHeight = 20;

// The window size for a client size.
SIZE OuterSize(int clientWidth, int clientHeight);
// WM_NCCALCSIZE for either form of the message: the client inside the frame.
void CalcClientRect(RECT& windowRect);
LRESULT HitTest(HWND window, LPARAM screenPoint);
void Paint(HWND window, bool active);

} // namespace forms::plainframe
