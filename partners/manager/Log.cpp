#include "partners/manager/Log.h"

#include "lib/forms/WinApi.h"
#include "partners/manager/ControlProtocol.h"

namespace quendal {

namespace {
HANDLE gFile = INVALID_HANDLE_VALUE;
}

void OpenLog() {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(kLogVariable, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return;
    // Shared for reading while the test runs; appended to, so that a second
    // Quendal of the same test adds to the same story.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    gFile = CreateFileA(path, FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
}

void LogLine(const std::string& line) {
    if (gFile == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(gFile, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CloseLog() {
    if (gFile != INVALID_HANDLE_VALUE)
        CloseHandle(gFile);
    gFile = INVALID_HANDLE_VALUE;
}

} // namespace quendal
