// How tests drive Quendal.exe without its clerk window, shared by Quendal and
// the test helpers. A test sends WM_COPYDATA to Quendal's hidden control
// window (found by its class name); dwData is one of the commands below and
// the data its argument. SendMessage returns 1 when Quendal took the command.
// Quendal writes what it saw to the log file named by the environment variable
// kLogVariable, which it inherits from whoever started it (a test, or
// Dravelin.exe started by a test).
#pragma once

namespace quendal {

constexpr const char kControlClass[] = "QuendalTestControl";

// Path of the log file; no log when unset.
constexpr const char kLogVariable[] = "QUENDAL_LOG";

// When set to N, Quendal enters its message loop first and registers its DDE
// service only N ms later: a manager application that is not yet serving.
constexpr const char kServeAfterVariable[] = "QUENDAL_SERVE_AFTER_MS";

enum Command : unsigned long {
    kSetItem = 1,          // data: the item's exact bytes (no NUL added), then notify
    kRefuseNextAdvise = 2, // the next advise start is refused
    kDelayAnswers = 3,     // data: decimal ms by which every later answer is delayed
    kRefuseRequests = 4,   // data: "1" refuses every later request, "0" answers again
    kEndConversations = 5, // Quendal ends every conversation it has
    kQuit = 6,             // Quendal leaves its message loop and exits
};

} // namespace quendal
