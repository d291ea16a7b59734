// Reading a partner's log file while the partner may still hold it open for
// appending.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The file's lines without their CR LF or LF; none when it can't be read.
std::vector<std::string> LogFileLines(const std::string& path);

} // namespace testsupport
