// Quendal's test control: a hidden window that takes the commands of
// ControlProtocol.h over WM_COPYDATA and applies them to the DDE server.
#pragma once

#include "lib/forms/WinApi.h"
#include "partners/manager/DdeServer.h"

namespace quendal {

class TestControl {
public:
    bool Create(HINSTANCE instance, DdeServer& server);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Command(unsigned long command, const std::string& data);

    DdeServer* server_ = nullptr;
};

} // namespace quendal
