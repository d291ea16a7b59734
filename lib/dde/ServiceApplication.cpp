#include "lib/dde/ServiceApplication.h"

#include "lib/forms/WinApi.h"

#include <vector>

namespace dde {

namespace {
// How long the start waits for the program to reach its message loop, where a
// manager application has registered its service.
constexpr DWORD kInputIdleMs = 5000;
constexpr unsigned kStarted = 33;
} // namespace

unsigned StartServiceApplication(const std::string& path) {
    // The path is the application name, so nothing is searched for and no part
    // of it is taken as arguments; the command line only repeats it quoted.
    std::string commandLine = "\"" + path + "\"";
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(path.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BAD_EXE_FORMAT)
            return ERROR_BAD_FORMAT;
        return error < 32 ? error : 0;
    }
    WaitForInputIdle(info.hProcess, kInputIdleMs);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return kStarted;
}

} // namespace dde
