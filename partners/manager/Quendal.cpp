// Quendal.exe, the manager application stand-in: a DDE server for the item
// that Dravelin follows, a small clerk window to set it, and a test control.
// The service is registered before the message loop starts, as the real
// manager application does, so a client that starts it finds it at once.
#include "lib/forms/WinApi.h"
#include "partners/common/LogText.h"
#include "partners/manager/ClerkWindow.h"
#include "partners/manager/ControlProtocol.h"
#include "partners/manager/DdeServer.h"
#include "partners/manager/Log.h"
#include "partners/manager/TestControl.h"

#include <cstdlib>

namespace {

int StartupShowMode() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

unsigned ServeAfterMs() {
    char value[32];
    const DWORD n = GetEnvironmentVariableA(quendal::kServeAfterVariable, value, sizeof value);
    return n > 0 && n < sizeof value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showMode) {
    quendal::OpenLog();
    partners::LogExceptionsTo(&quendal::LogLine);
    quendal::LogLine("start show=" + std::to_string(StartupShowMode()));

    quendal::DdeServer server;
    if (!server.Initialize())
        return 1;
    const unsigned serveAfterMs = ServeAfterMs();
    if (serveAfterMs == 0)
        server.RegisterService();

    quendal::ClerkWindow clerk;
    quendal::TestControl control;
    if (!clerk.Create(instance, showMode,
                      [&server](const std::string& text) { server.SetItem(text); }) ||
        !control.Create(instance, server))
        return 1;
    // A thread timer, seen in the loop below: the late service of a manager
    // application that is still starting.
    if (serveAfterMs)
        SetTimer(nullptr, 0, serveAfterMs, nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
            KillTimer(nullptr, msg.wParam);
            server.RegisterService();
            continue;
        }
        if (IsDialogMessageA(clerk.Handle(), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    quendal::LogLine("exit");
    quendal::CloseLog();
    return 0;
}
