/*
 * Turns screen points and key codes into SendInput records. A click first moves the pointer and
 * then presses and releases the left button wherever the pointer stands; text becomes one
 * press-release pair per character.
 */
#include "tests/win/support/SyntheticInput.h"

namespace testsupport {

namespace {

void MouseTo(POINT point) {
    // Absolute mouse positions run from 0 to 65535 over the primary screen.
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Dividing by the width less one puts the last pixel on the end of the range: 1920 pixels
    // wide, x = 1919 gives 65535.
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

} // namespace

void ClickAt(POINT point) {
    MouseTo(point);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Sent as one call so that no other input falls between press and release.
    SendInput(2, inputs, sizeof inputs[0]);
}

void ClickCentre(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    ClickAt(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void PressKey(WORD virtualKey) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = virtualKey;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof inputs[0]);
}

void TypeKeys(const std::string& keys) {
    for (char key : keys)
        PressKey(static_cast<WORD>(static_cast<unsigned char>(key)));
}

} // namespace testsupport
