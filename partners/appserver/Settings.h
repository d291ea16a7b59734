// Settings: where the database and the request log are, and the fault
// switches for tests, read once from the environment (the names are listed at
// the top of KestroCom.cpp). Without them the server behaves normally.
#pragma once

#include <string>

namespace kestrocom {

// KESTROCOM_DATABASE, else KestroCom.db beside the exe.
std::wstring DatabasePath();
// KESTROCOM_LOG; empty: no request log.
std::wstring RequestLogPath();

struct FaultSwitches {
    enum class Answer { Packet, Null, Short, Malformed };
    Answer Result = Answer::Packet;
    bool NoResetCall = false;
    unsigned DelayMs = 0;
    std::string Invalid; // a KESTROCOM_FAULT value we do not know; every call then fails
};
const FaultSwitches& Faults();

} // namespace kestrocom
