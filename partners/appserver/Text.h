// Text conversions of the server: COM speaks UTF-16, SQLite holds UTF-8, and
// text columns go to the client in the user's ANSI code page.
#pragma once

#include <string>

namespace kestrocom {

std::string Utf8FromWide(const wchar_t* text, size_t length);
inline std::string Utf8FromWide(const std::wstring& text) {
    return Utf8FromWide(text.data(), text.size());
}
std::wstring WideFromUtf8(const std::string& text);
std::u16string Utf16FromUtf8(const std::string& text);
// Characters the code page lacks become its default character ('?').
std::string AnsiFromUtf8(const std::string& text);

} // namespace kestrocom
