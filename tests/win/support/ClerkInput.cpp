/*
 * Builds mouse and keyboard events and hands them to SendInput, which queues them and returns
 * before a window has handled them. The click functions move the pointer first, because the button
 * events carry no position of their own.
 */
#include "tests/win/support/ClerkInput.h"

#include <vector>

namespace testsupport {

namespace {
void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Absolute input runs from 0 to 65535 over the screen.
LONG Normalized(LONG pixel, int screenPixels) {
    // Rounded up so that scaling back down lands on the same pixel: 100 of 1920 gives 3414, which
    // is 100.02 pixels, while rounding down gives 3413, or 99.99, one pixel short.
    return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + screenPixels - 1) /
                             screenPixels);
}
} // namespace

void MoveMouseTo(POINT screen) {
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
              Normalized(screen.x, GetSystemMetrics(SM_CXSCREEN)),
              Normalized(screen.y, GetSystemMetrics(SM_CYSCREEN)));
}

void LeftButton(bool down) {
    SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void RightButton(bool down) {
    SendMouse(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
}

void LeftClickAt(POINT screen) {
    MoveMouseTo(screen);
    LeftButton(true);
    LeftButton(false);
}

void RightClickAt(POINT screen) {
    MoveMouseTo(screen);
    RightButton(true);
    RightButton(false);
}

void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    // One call for the whole chord keeps other input from slipping in between its keys.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

POINT CentreOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT CentreOf(HWND window, const RECT& part) {
    RECT r;
    GetWindowRect(window, &r);
    // The part is moved by the window's top left corner only, title bar and border included.
    return POINT{r.left + (part.left + part.right) / 2, r.top + (part.top + part.bottom) / 2};
}

} // namespace testsupport
