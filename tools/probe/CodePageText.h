// Texts between UTF-8 (the tests' sources, the terminal, the server's log) and
// the bytes of the user's ANSI code page that the windows show and send.
#pragma once

#include <string>

namespace testsupport {

// Characters the code page lacks become its default character ('?').
std::string Ansi(const std::string& utf8);
std::string Utf8(const std::string& ansi);

} // namespace testsupport
