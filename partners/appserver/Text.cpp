/*
 * Converts text with the Windows conversion functions, each called twice: first without a buffer
 * to learn the size, then to fill a string of that size. Lengths are passed explicitly, so
 * embedded null characters survive and no terminator is counted. Empty text returns early because
 * these functions treat a length of 0 as an error. The way from UTF-8 to ANSI leads through
 * UTF-16.
 */
#include "partners/appserver/Text.h"

#include "lib/forms/WinApi.h"

namespace kestrocom {

std::string Utf8FromWide(const wchar_t* text, size_t length) {
    if (length == 0)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::u16string Utf16FromUtf8(const std::string& text) {
    std::wstring wide = WideFromUtf8(text);
    // wchar_t has 16 bits on Windows, so surrogate pairs carry over unit by unit.
    return std::u16string(wide.begin(), wide.end());
}

std::string AnsiFromUtf8(const std::string& text) {
    std::wstring wide = WideFromUtf8(text);
    if (wide.empty())
        return {};
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

} // namespace kestrocom
