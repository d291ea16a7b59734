/*
 * Holds at most one process handle, which waiting, the exit code and termination all go through.
 * Start and Attach close the handle they held before they try for a new one, so after a failure
 * the object is empty.
 */
#include "tools/probe/Process.h"

#include "lib/forms/WinApi.h"
#include "tools/probe/MessagePump.h"

#include <utility>
#include <vector>

namespace testsupport {

Process::~Process() {
    Close();
}

// The source keeps a null handle, so its destructor closes nothing and the handle has one owner.
Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0)),
      lastError_(other.lastError_) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        id_ = std::exchange(other.id_, 0);
        lastError_ = other.lastError_;
    }
    return *this;
}

void Process::Close() {
    if (handle_)
        CloseHandle(handle_);
    handle_ = nullptr;
    id_ = 0;
}

bool Process::Start(const std::string& exePath, const std::string& arguments, int showMode) {
    Close();
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    // CreateProcessA may write to its command line, so it gets a modifiable, terminated copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showMode);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        lastError_ = GetLastError();
        return false;
    }
    // Closing the thread's handle doesn't stop the thread.
    CloseHandle(info.hThread);
    handle_ = info.hProcess;
    id_ = info.dwProcessId;
    lastError_ = 0;
    return true;
}

bool Process::Attach(unsigned long processId) {
    Close();
    // The rights match later uses: waiting, reading the exit code and terminating.
    handle_ =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, processId);
    if (!handle_) {
        lastError_ = GetLastError();
        return false;
    }
    id_ = processId;
    return true;
}

bool Process::Wait(int timeoutMs) const {
    // Without a process there is nothing to wait for, which counts as ended.
    if (!handle_)
        return true;
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessagesFor(0);
        if (!IsRunning())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= static_cast<DWORD>(timeoutMs))
            return false;
        HANDLE h = handle_;
        // Wakes when the process ends, a message arrives or the time runs out; the loop then finds
        // out which. A timeout of 0 returns before this, after one check.
        MsgWaitForMultipleObjects(1, &h, FALSE, static_cast<DWORD>(timeoutMs) - elapsed,
                                  QS_ALLINPUT);
    }
}

bool Process::IsRunning() const {
    return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

unsigned long Process::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    // Without a handle the result stays STILL_ACTIVE although IsRunning() is false.
    if (handle_)
        GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Terminate(unsigned exitCode) const {
    if (!handle_)
        return;
    TerminateProcess(handle_, exitCode);
    // TerminateProcess only starts the ending, so this waits up to 5 s for it.
    WaitForSingleObject(handle_, 5000);
}

} // namespace testsupport
