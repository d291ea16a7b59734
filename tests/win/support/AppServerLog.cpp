/*
 * Hands the server its settings through this process's environment and puts the old ones back
 * afterwards. The constructor saves each variable in the table before it changes it, and the
 * destructor walks the saved list. Both rely on Set, where an empty value stands for no variable.
 * The log is read afresh from disk on each request.
 */
#include "tests/win/support/AppServerLog.h"

#include "lib/forms/WinApi.h"
#include "tests/win/support/LogFile.h"
#include "tools/probe/Process.h"

#include <tlhelp32.h>

#include <fstream>

namespace testsupport {
namespace {

const char* const kVariables[] = {"KESTROCOM_LOG", "KESTROCOM_DATABASE", "KESTROCOM_FAULT",
                                  "KESTROCOM_DELAY_MS"};

// A new empty file in %TEMP%; its path.
std::string NewTempFile(const char* prefix) {
    // GetTempFileNameA creates the file itself when its number argument is 0, so the name is
    // already taken on return.
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return GetTempFileNameA(folder, prefix, 0, path) ? path : "";
}

} // namespace

AppServerLog::AppServerLog() {
    for (const char* name : kVariables) {
        char value[2048];
        DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
        // A missing variable gives 0, and one too long for the buffer gives the size it needs, so
        // only 1 to 2047 characters count as present.
        bool present = n > 0 && n < sizeof value;
        saved_.push_back({name, present, present ? std::string(value, n) : std::string()});
    }
    logPath_ = NewTempFile("ksl");
    databasePath_ = NewTempFile("ksd");
    Set("KESTROCOM_LOG", logPath_);
    Set("KESTROCOM_DATABASE", databasePath_);
    Set("KESTROCOM_FAULT", "");
    Set("KESTROCOM_DELAY_MS", "");
}

AppServerLog::~AppServerLog() {
    // Waiting comes first, since a running server may still have the files open.
    WaitForServerExit();
    for (const Saved& s : saved_)
        SetEnvironmentVariableA(s.Name.c_str(), s.Present ? s.Value.c_str() : nullptr);
    DeleteFileA(logPath_.c_str());
    DeleteFileA(databasePath_.c_str());
}

void AppServerLog::Set(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

void AppServerLog::SetFault(const std::string& fault) {
    Set("KESTROCOM_FAULT", fault);
}

void AppServerLog::SetDelayMs(int ms) {
    Set("KESTROCOM_DELAY_MS", ms > 0 ? std::to_string(ms) : "");
}

std::vector<std::string> AppServerLog::Lines() const {
    return LogFileLines(logPath_);
}

std::vector<std::string> AppServerLog::CallLines() const {
    std::vector<std::string> calls;
    for (std::string& line : Lines())
        if (line.compare(0, 3, "AS_") == 0)
            calls.push_back(std::move(line));
    return calls;
}

void AppServerLog::Clear() {
    std::ofstream(logPath_, std::ios::binary | std::ios::trunc);
}

unsigned long AppServerLog::RunningServerId() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    unsigned long id = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !id;
         more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, "KestroCom.exe") == 0)
            id = entry.th32ProcessID;
    CloseHandle(snapshot);
    return id;
}

bool AppServerLog::WaitForServerExit(int timeoutMs) {
    const DWORD start = GetTickCount();
    while (unsigned long id = RunningServerId()) {
        // One deadline covers all rounds: with 15000 allowed and 4000 gone, the next server gets
        // 11000.
        int left = timeoutMs - static_cast<int>(GetTickCount() - start);
        Process server;
        if (left <= 0)
            return false;
        // A failed Attach only leads to another look, as the process may have ended since the
        // snapshot.
        if (server.Attach(id) && !server.Wait(left))
            return false;
    }
    return true;
}

} // namespace testsupport
