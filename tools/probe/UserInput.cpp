#include "tools/probe/UserInput.h"

#include <thread>

#include "tools/probe/MessagePump.h"

namespace testsupport {

namespace {

void Send(INPUT input) {
    SendInput(1, &input, sizeof input);
}

// A pixel in SendInput's absolute coordinates (0 to 65535 over the screen),
// rounded up so that the system's scaling back lands on the same pixel.
LONG Normalized(LONG pixel, int screenSize) {
    return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + screenSize - 1) / screenSize);
}

} // namespace

void MouseTo(POINT p) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalized(p.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalized(p.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

void PointerAside() {
    MouseTo(POINT{0, GetSystemMetrics(SM_CYSCREEN) - 1});
}

void MouseButton(bool right, bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                             : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    Send(input);
}

void Click(POINT p, bool right, int clicks) {
    MouseTo(p);
    for (int i = 0; i < clicks; ++i) {
        MouseButton(right, true);
        MouseButton(right, false);
    }
}

// The hand moves on a thread of its own while this one handles its
// messages, as a user's does while the program runs: under Wine a drag that
// the window's own thread injects loses the moves after the window's first
// move, one from another thread or process does not.
void Drag(POINT from, POINT to) {
    bool done = false;
    std::thread hand([&] {
        MouseTo(from);
        Sleep(30);
        MouseButton(false, true);
        Sleep(30);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            MouseTo(POINT{from.x + (to.x - from.x) * i / kSteps,
                          from.y + (to.y - from.y) * i / kSteps});
            Sleep(20);
        }
        MouseButton(false, false);
        Sleep(30);
        done = true;
    });
    PumpMessagesUntil([&] { return done; }, 5000);
    hand.join();
}

void Key(WORD virtualKey, bool alt) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    if (alt) {
        input.ki.wVk = VK_MENU;
        Send(input);
    }
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = 0;
    Send(input);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
    if (alt) {
        input.ki.wVk = VK_MENU;
        Send(input);
    }
}

void KeyWith(WORD held, WORD virtualKey) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = held;
    Send(input);
    Key(virtualKey);
    input.ki.wVk = held;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
}

void TypeKeys(const std::string& keys) {
    for (char key : keys)
        Key(static_cast<WORD>(static_cast<unsigned char>(key)));
}

} // namespace testsupport
