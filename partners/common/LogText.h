// What the stand-ins write to their logs beside their own events: texts
// quoted so that every line end and control byte shows, and the exceptions
// their callbacks catch, so that a fault in a stand-in shows in a test's
// output instead of vanishing.
#pragma once

#include <string>

namespace partners {

// The text in double quotes with \\, \", \r, \n, \t and \xNN for the other
// control bytes. Bytes from 0x80 up pass as they are (UTF-8 or ANSI alike).
std::string Quoted(const std::string& text);

// Makes forms::HandleCurrentException, which the callbacks call from their
// catch blocks, write the line `exception <class> "<message>"` with `logLine`.
using LogLineFunction = void (*)(const std::string& line);
void LogExceptionsTo(LogLineFunction logLine);

} // namespace partners
