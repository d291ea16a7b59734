/*
 * Receives test commands as WM_COPYDATA on a hidden window and turns each into a call on the DDE
 * server. WindowProc finds the object behind the window, copies the data and hands both parts to
 * Command, whose result goes back to the sender. The window holds a pointer to this object, and
 * the object one to the server, so both must outlive the window's messages.
 */
#include "partners/manager/TestControl.h"

#include "lib/forms/Exceptions.h"
#include "lib/forms/WindowObject.h"
#include "partners/manager/ControlProtocol.h"
#include "partners/manager/Log.h"

#include <cstdlib>

namespace quendal {

bool TestControl::Create(HINSTANCE instance, DdeServer& server) {
    // Set before the window exists, because Command uses it without a null check.
    server_ = &server;
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kControlClass;
    RegisterClassA(&wc);
    // A top-level window that is never shown, so FindWindow finds it.
    return CreateWindowExA(0, kControlClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                           this) != nullptr;
}

LRESULT TestControl::Command(unsigned long command, const std::string& data) {
    switch (command) {
    case kSetItem:
        server_->SetItem(data);
        return 1;
    case kRefuseNextAdvise:
        server_->RefuseNextAdvise();
        return 1;
    case kDelayAnswers:
        // "250" gives 250 ms; empty or non-numeric data gives 0, which ends the delay.
        server_->DelayAnswers(static_cast<unsigned>(std::strtoul(data.c_str(), nullptr, 10)));
        return 1;
    case kRefuseRequests:
        // The comparison covers the whole length, so "1" followed by a NUL does not refuse.
        server_->RefuseRequests(data == "1");
        return 1;
    case kEndConversations:
        // The test waits in SendMessage and could not answer the hang-up;
        // let it go first.
        ReplyMessage(1);
        server_->EndConversations();
        return 1;
    case kQuit:
        // The sender has its 1 from here on; the value returned below no longer reaches it.
        ReplyMessage(1);
        PostQuitMessage(0);
        return 1;
    default:
        return 0;
    }
}

LRESULT CALLBACK TestControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        auto* self =
            static_cast<TestControl*>(forms::WindowObject(window, message, lParam, kControlClass));
        // Messages without an object or without data fall through to DefWindowProcA.
        if (message == WM_COPYDATA && self && lParam) {
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // Copied before any early reply, after which the sender's data is gone.
            const std::string data =
                copy->cbData ? std::string(static_cast<const char*>(copy->lpData), copy->cbData)
                             : std::string();
            return self->Command(static_cast<unsigned long>(copy->dwData), data);
        }
    } catch (...) {
        forms::HandleCurrentException();
        // The sender reads 0 as a command not taken, unless ReplyMessage has already answered.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace quendal
