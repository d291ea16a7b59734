/*
 * Converts between the two encodings by way of UTF-16, calling each system conversion twice: once
 * to measure, once to fill.
 */
#include "tools/probe/CodePageText.h"

#include "lib/forms/WinApi.h"

namespace testsupport {

namespace {

std::string Convert(const std::string& text, UINT from, UINT to) {
    // Explicit lengths keep embedded zeros and count no terminator; empty text measures 0 and
    // comes out empty.
    int wide = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), &w[0], wide);
    int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(to, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
    return out;
}

} // namespace

std::string Ansi(const std::string& utf8) {
    return Convert(utf8, CP_UTF8, CP_ACP);
}
std::string Utf8(const std::string& ansi) {
    return Convert(ansi, CP_ACP, CP_UTF8);
}

} // namespace testsupport
