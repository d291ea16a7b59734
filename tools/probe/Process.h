// A program started (or found) by a test: start it by path with arguments and
// a show mode, wait for it, read its exit code, end it. Waiting pumps this
// thread's messages, so a test that holds a DDE conversation or a window keeps
// answering its partner while it waits.
#pragma once

#include <string>

namespace testsupport {

class Process {
public:
    Process() = default;
    ~Process(); // closes the handle; never ends the process
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `exePath` (as application name, no search) with `arguments` after
    // its quoted path on the command line, shown with `showMode` (an SW_ value;
    // 1 is SW_SHOWNORMAL, 7 SW_SHOWMINNOACTIVE). False when the start failed;
    // LastError() then holds GetLastError().
    bool Start(const std::string& exePath, const std::string& arguments = "", int showMode = 1);

    // Takes a running process by id (for one that another program started).
    bool Attach(unsigned long processId);

    bool Valid() const { return handle_ != nullptr; }
    unsigned long Id() const { return id_; }
    unsigned long LastError() const { return lastError_; }

    // True when the process ended within the time; pumps messages meanwhile.
    bool Wait(int timeoutMs) const;
    bool IsRunning() const;
    // The exit code once it has ended (STILL_ACTIVE, 259, while it runs).
    unsigned long ExitCode() const;
    // Ends the process at once and waits for it to be gone.
    void Terminate(unsigned exitCode = 1) const;

private:
    void Close();

    void* handle_ = nullptr;
    unsigned long id_ = 0;
    unsigned long lastError_ = 0;
};

} // namespace testsupport
