// Quendal's log: one line per event, appended to the file named by the
// QUENDAL_LOG environment variable, so tests can see what reached the manager
// application and in which order. Nothing is written when it is unset.
#pragma once

#include <string>

namespace quendal {

void OpenLog();
void LogLine(const std::string& line);
void CloseLog();

} // namespace quendal
