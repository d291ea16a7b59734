// KestroCom.exe, the application server stand-in, as one test sets it up.
//
// Making an AppServerLog sets, in this process's environment, KESTROCOM_LOG to
// a fresh empty log file and KESTROCOM_DATABASE to a fresh empty database file
// (the server fills it with the demo data at its first query). COM starts the
// server from the process that activates it, so a server started by an
// activation after this inherits them, and SetFault/SetDelayMs (KESTROCOM_FAULT,
// KESTROCOM_DELAY_MS). The server reads them once, when it starts: change them
// only while no server runs (release every object, then WaitForServerExit).
// Destroying the object waits for the server to end, restores the variables
// and deletes both files.
//
// Log lines (UTF-8, one per call; command texts with \r \n \t \\ \" \xNN):
//   CreateInstance -> object N
//   AS_GetRecords provider="P" count=C options=O text="..." -> rows=R [fault=F]
//   AS_GetRecords provider="P" count=C options=O text="..." -> error="message"
//   AS_GetProviderNames -> names=2
//   AS_Execute provider="P" -> error="AS_Execute is not supported by this server"
//   Release -> object N destroyed
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class AppServerLog {
public:
    AppServerLog();
    ~AppServerLog();
    AppServerLog(const AppServerLog&) = delete;
    AppServerLog& operator=(const AppServerLog&) = delete;

    // "null", "short", "malformed", "noreset", or "" for a normal server.
    void SetFault(const std::string& fault);
    void SetDelayMs(int ms); // 0: no delay

    const std::string& LogPath() const { return logPath_; }
    const std::string& DatabasePath() const { return databasePath_; }

    std::vector<std::string> Lines() const;     // every line, without its line end
    std::vector<std::string> CallLines() const; // only the lines of AS_ methods
    void Clear();                               // empties the log

    // The id of a running KestroCom.exe, 0 when none runs.
    static unsigned long RunningServerId();
    // True once no KestroCom.exe runs; waits up to `timeoutMs` (the server goes
    // within about 3 s of its last release, later on a loaded machine).
    static bool WaitForServerExit(int timeoutMs = 15000);

private:
    struct Saved {
        std::string Name;
        bool Present;
        std::string Value;
    };
    void Set(const char* name, const std::string& value);

    std::vector<Saved> saved_;
    std::string logPath_;
    std::string databasePath_;
};

} // namespace testsupport
