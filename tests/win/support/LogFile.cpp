/*
 * Reads everything the file holds into one string, closes the handle, and only then cuts the
 * string into lines at each line feed.
 */
#include "tests/win/support/LogFile.h"

#include "lib/forms/WinApi.h"

namespace testsupport {

std::vector<std::string> LogFileLines(const std::string& path) {
    // Share everything: the writer keeps appending meanwhile.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    CloseHandle(file);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        // Text after the last line feed counts as a line too, even if the writer is halfway
        // through it: "a\r\nb" gives "a" and "b", while "a\n" gives only "a" because the start
        // then equals the size.
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace testsupport
