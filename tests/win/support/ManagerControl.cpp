/*
 * Controls one manager process from the test and observes it through its log file. The constructor
 * clears away earlier instances and sets the log variable, which must happen before a launch
 * because a process takes its environment when it starts. Start launches the program and goes on
 * into Attach, which finds the control window and makes sure the process handle belongs to it. The
 * commands all pass through Send and need that window; the log readers need only the path.
 */
#include "tests/win/support/ManagerControl.h"

#include "lib/forms/WinApi.h"
#include "partners/manager/ControlProtocol.h"
#include "tests/win/support/LogFile.h"
#include "tests/win/support/TestPaths.h"
#include "tools/probe/MessagePump.h"

#include <algorithm>
#include <utility>

namespace testsupport {

namespace {

constexpr DWORD kSendTimeoutMs = 10000;

HWND FindControlWindow() {
    return FindWindowA(quendal::kControlClass, nullptr);
}

std::string MakeTempFolder() {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // A folder left by an earlier process with the same id only moves the counter on to the next
    // name; another error ends the loop with an empty string.
    for (;;) {
        std::string folder = std::string(temp) + "quendal-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter);
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
}

} // namespace

ManagerControl::ManagerControl() {
    // Attach takes whichever control window it finds, so an older instance must be gone before a
    // new one is started.
    EndAnyRunning();
    folder_ = MakeTempFolder();
    logPath_ = folder_ + "\\quendal.log";
    SetEnvironmentVariableA(quendal::kLogVariable, logPath_.c_str());
}

ManagerControl::~ManagerControl() {
    // The process is ended before the clean-up below: it may still hold the log open, and
    // RemoveDirectoryA removes only an empty folder.
    if (IsRunning() && !Quit())
        process_.Terminate();
    SetEnvironmentVariableA(quendal::kLogVariable, nullptr);
    SetEnvironmentVariableA(quendal::kServeAfterVariable, nullptr);
    DeleteFileA(logPath_.c_str());
    RemoveDirectoryA(folder_.c_str());
}

bool ManagerControl::Start(int showMode, const std::string& exePath) {
    if (!process_.Start(exePath.empty() ? testpaths::Program("Quendal.exe") : exePath, "",
                        showMode))
        return false;
    // Its control window is made after the service is registered. Waiting for
    // it pumps this thread's messages, which WaitForInputIdle would not.
    return Attach();
}

void ManagerControl::ServeLate(int ms) {
    // A null value removes the variable, so 0 leaves later processes without it rather than with
    // "0".
    SetEnvironmentVariableA(quendal::kServeAfterVariable,
                            ms ? std::to_string(ms).c_str() : nullptr);
}

bool ManagerControl::Attach(int timeoutMs) {
    // The condition stores the window as it tests for it, so a timeout leaves control_ null, even
    // if an earlier call had found one.
    PumpMessagesUntil([this] { return (control_ = FindControlWindow()) != nullptr; }, timeoutMs);
    if (!control_)
        return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(static_cast<HWND>(control_), &pid);
    // After Start the ids normally agree and the handle from the launch is kept; a window made by
    // another process replaces it.
    if (process_.Id() != pid)
        process_.Attach(pid);
    return process_.Valid();
}

bool ManagerControl::IsRunning() const {
    return process_.IsRunning();
}

bool ManagerControl::Send(unsigned long command, const std::string& data) const {
    if (!control_)
        return false;
    COPYDATASTRUCT copy{};
    copy.dwData = command;
    // The length travels with the data, so zero bytes inside it survive and no terminator is
    // counted: "250" is sent as 3 bytes.
    copy.cbData = static_cast<DWORD>(data.size());
    copy.lpData = const_cast<char*>(data.data());
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(static_cast<HWND>(control_), WM_COPYDATA, 0,
                             reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, kSendTimeoutMs, &result))
        return false;
    // A window that leaves WM_COPYDATA to the default handling answers 0, so only an explicit 1
    // counts as accepted.
    return result == 1;
}

bool ManagerControl::SetItem(const std::string& bytes) {
    return Send(quendal::kSetItem, bytes);
}
bool ManagerControl::RefuseNextAdvise() {
    return Send(quendal::kRefuseNextAdvise);
}
bool ManagerControl::DelayAnswers(int ms) {
    return Send(quendal::kDelayAnswers, std::to_string(ms));
}
bool ManagerControl::RefuseRequests(bool refuse) {
    return Send(quendal::kRefuseRequests, refuse ? "1" : "0");
}
bool ManagerControl::EndConversations() {
    return Send(quendal::kEndConversations);
}

bool ManagerControl::Quit(int timeoutMs) {
    if (!IsRunning())
        return true;
    // The answer is ignored, because the end of the process decides the result.
    Send(quendal::kQuit);
    const bool gone = process_.Wait(timeoutMs);
    // Window handles can be reused, so the old one is dropped and a later Send fails at once.
    if (gone)
        control_ = nullptr;
    return gone;
}

std::vector<std::string> ManagerControl::LogLines() const {
    return LogFileLines(logPath_);
}

bool ManagerControl::WaitForLogLine(const std::string& line, int timeoutMs) const {
    return PumpMessagesUntil(
        [&] {
            // The whole file is read again on each check, and the line must match exactly, not
            // just in part.
            const auto lines = LogLines();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        },
        timeoutMs);
}

void ManagerControl::EndAnyRunning() {
    // Each round deals with the one window found at that moment, so several instances go one after
    // another, up to five.
    for (int attempt = 0; attempt < 5; ++attempt) {
        HWND control = FindControlWindow();
        if (!control)
            return;
        DWORD pid = 0;
        GetWindowThreadProcessId(control, &pid);
        Process running;
        // The process is taken hold of before it is told to quit, while its id is still sure to be
        // in use.
        running.Attach(pid);
        DWORD_PTR ignored = 0;
        COPYDATASTRUCT copy{};
        copy.dwData = quendal::kQuit;
        SendMessageTimeoutA(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                            kSendTimeoutMs, &ignored);
        if (!running.Wait(5000))
            running.Terminate();
    }
}

} // namespace testsupport
