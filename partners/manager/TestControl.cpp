#include "partners/manager/TestControl.h"

#include "lib/forms/Exceptions.h"
#include "partners/manager/ControlProtocol.h"
#include "partners/manager/Log.h"

#include <cstdlib>

namespace quendal {

bool TestControl::Create(HINSTANCE instance, DdeServer& server) {
    server_ = &server;
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kControlClass;
    RegisterClassA(&wc);
    // A top-level window that is never shown, so FindWindow finds it.
    HWND window = CreateWindowExA(0, kControlClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return false;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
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
        server_->DelayAnswers(static_cast<unsigned>(std::strtoul(data.c_str(), nullptr, 10)));
        return 1;
    case kRefuseRequests:
        server_->RefuseRequests(data == "1");
        return 1;
    case kEndConversations:
        // The test waits in SendMessage and could not answer the hang-up;
        // let it go first.
        ReplyMessage(1);
        server_->EndConversations();
        return 1;
    case kQuit:
        ReplyMessage(1);
        PostQuitMessage(0);
        return 1;
    default:
        return 0;
    }
}

LRESULT CALLBACK TestControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        auto* self = reinterpret_cast<TestControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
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
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace quendal
