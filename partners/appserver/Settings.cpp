/*
 * Reads the server's settings from environment variables. A variable that is unset, empty or too
 * long counts as absent, and the caller falls back to its default. Faults keeps its first reading
 * for the life of the process.
 */
#include "partners/appserver/Settings.h"

#include "lib/forms/WinApi.h"
#include "partners/appserver/Text.h"

#include <cstdlib>

namespace kestrocom {
namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[2048];
    DWORD n = GetEnvironmentVariableW(name, buffer, ARRAYSIZE(buffer));
    // When the buffer is too small, n is the size needed including the terminator, so it is at
    // least 2048; the longest value accepted has 2047 characters.
    return n > 0 && n < ARRAYSIZE(buffer) ? std::wstring(buffer, n) : std::wstring();
}

FaultSwitches ReadFaults() {
    FaultSwitches faults;
    std::wstring fault = Environment(L"KESTROCOM_FAULT");
    if (fault == L"null") {
        faults.Result = FaultSwitches::Answer::Null;
    } else if (fault == L"short") {
        faults.Result = FaultSwitches::Answer::Short;
    } else if (fault == L"malformed") {
        faults.Result = FaultSwitches::Answer::Malformed;
    } else if (fault == L"noreset") {
        faults.NoResetCall = true;
    } else if (!fault.empty()) {
        faults.Invalid = Utf8FromWide(fault);
    }
    std::wstring delay = Environment(L"KESTROCOM_DELAY_MS");
    if (!delay.empty())
        faults.DelayMs = static_cast<unsigned>(std::wcstoul(delay.c_str(), nullptr, 10));
    return faults;
}

} // namespace

std::wstring DatabasePath() {
    std::wstring path = Environment(L"KESTROCOM_DATABASE");
    if (!path.empty())
        return path;
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe, n);
    // The +1 keeps the separator: C:\Apps\Server.exe gives C:\Apps\KestroCom.db.
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + L"KestroCom.db";
}

std::wstring RequestLogPath() {
    return Environment(L"KESTROCOM_LOG");
}

const FaultSwitches& Faults() {
    static const FaultSwitches faults = ReadFaults();
    return faults;
}

} // namespace kestrocom
