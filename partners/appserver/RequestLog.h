// RequestLog: one line per call, for tests, appended to the file that
// KESTROCOM_LOG names, in UTF-8. Nothing is written without the variable.
//   CreateInstance -> object 1
//   AS_GetRecords provider="DataSetProvider3" count=-1 options=1 text="SELECT ...\r\n" -> rows=2
//   AS_GetRecords provider="Nope" count=-1 options=1 text="" -> error="..."
//   Release -> object 1 destroyed
#pragma once

#include <string>

namespace kestrocom {

// The text in double quotes with \\, \", \r, \n, \t and \xNN for the other
// control bytes, so that every line end of a command text is visible.
std::string Quoted(const std::string& utf8);

void LogLine(const std::string& line);

} // namespace kestrocom
