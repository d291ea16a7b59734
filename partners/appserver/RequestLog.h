// RequestLog: one line per call, for tests, appended to the file that
// KESTROCOM_LOG names, in UTF-8. Nothing is written without the variable.
//   CreateInstance -> object 1
//   AS_GetRecords provider="DataSetProvider3" count=-1 options=1 text="SELECT ...\r\n" -> rows=2
//   AS_GetRecords provider="Nope" count=-1 options=1 text="" -> error="..."
//   Release -> object 1 destroyed
// Texts are quoted with partners::Quoted; an exception that a callback
// catches is logged as `exception <class> "<message>"`.
#pragma once

#include <string>

namespace kestrocom {

void LogLine(const std::string& line);

} // namespace kestrocom
