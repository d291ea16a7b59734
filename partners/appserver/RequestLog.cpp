#include "partners/appserver/RequestLog.h"

#include "partners/appserver/Settings.h"

#include <cstdio>

namespace kestrocom {

void LogLine(const std::string& line) {
    static const std::wstring path = RequestLogPath();
    if (path.empty())
        return;
    // Opened for each line, so that a test reads every line at once and may
    // empty the file between its cases.
    if (FILE* file = _wfopen(path.c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

} // namespace kestrocom
