#include "partners/appserver/RequestLog.h"

#include "partners/appserver/Settings.h"

#include <cstdio>

namespace kestrocom {

std::string Quoted(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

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
