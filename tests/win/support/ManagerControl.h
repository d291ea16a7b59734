// Quendal.exe, the manager application stand-in, as one test uses it.
//
// Making a ManagerControl ends any Quendal left running, creates a temporary
// folder and sets QUENDAL_LOG in this process's environment to a log file in
// it. Every Quendal started afterwards from this process, or by a program this
// process starts (Dravelin.exe starting c:\Kestro\Quendal.exe), inherits the
// variable and logs there. Start() launches one itself; Attach() takes one
// that another program launched, found by its control window. The commands go
// to Quendal over WM_COPYDATA (partners/manager/ControlProtocol.h); each has
// taken effect inside Quendal when the call returns (EndConversations and
// Quit act right after Quendal has answered, so that this thread can answer
// the DDE hang-up). Destroying the object
// quits the Quendal it knows (ending it if it does not go), unsets the
// variables and removes the folder.
//
// Log lines (one per event, in order): "start show=N" (the start-up show
// mode, 10 when none was given), "service registered", "connect TOPIC
// codepage=N" (under Wine, N is what Wine makes up for the client, not what
// the client passed), "connect refused TOPIC", "advstart ITEM", "advstart
// ITEM refused", "advstop ITEM", "request ITEM", "request ITEM refused", "no
// data handle for N bytes", "set N bytes", "end conversation", "disconnect"
// (the client ended it, or answered Quendal's end), "exit".
#pragma once

#include "tools/probe/Process.h"

#include <string>
#include <vector>

namespace testsupport {

class ManagerControl {
public:
    ManagerControl();
    ~ManagerControl();
    ManagerControl(const ManagerControl&) = delete;
    ManagerControl& operator=(const ManagerControl&) = delete;

    // Starts Quendal (by default the built one) and waits for its control
    // window, which it makes once its service is registered (after ServeLate,
    // before).
    bool Start(int showMode = 1, const std::string& exePath = "");
    // Every Quendal started from now on, by this process or a program it
    // starts, enters its message loop first and registers its service only
    // `ms` later: a manager application that is not yet serving. 0 ends it.
    void ServeLate(int ms);
    // Waits up to `timeoutMs` for a running Quendal's control window.
    bool Attach(int timeoutMs = 5000);
    bool IsRunning() const;
    const Process& Program() const { return process_; }

    bool SetItem(const std::string& bytes); // exact bytes; no NUL added
    bool RefuseNextAdvise();
    bool DelayAnswers(int ms);
    bool RefuseRequests(bool refuse);
    bool EndConversations();
    // Asks Quendal to exit and waits for it (pumping messages); true once gone.
    bool Quit(int timeoutMs = 5000);

    const std::string& LogPath() const { return logPath_; }
    std::vector<std::string> LogLines() const;
    // Waits (pumping messages) until `line` is in the log.
    bool WaitForLogLine(const std::string& line, int timeoutMs = 3000) const;

    // Any Quendal found running (by its control window) is told to quit; one
    // that does not go within the time is ended.
    static void EndAnyRunning();

private:
    bool Send(unsigned long command, const std::string& data = "") const;

    std::string folder_;
    std::string logPath_;
    Process process_;
    void* control_ = nullptr; // Quendal's control window
};

} // namespace testsupport
