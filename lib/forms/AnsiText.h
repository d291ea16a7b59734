// UTF-16 to the bytes of the user's ANSI code page, in which the program
// keeps its texts: what the window description and COM hand over arrives as
// UTF-16.
#pragma once

#include <cstddef>
#include <string>

namespace forms {

// Characters the code page lacks become '?'.
std::string AnsiText(const wchar_t* text, std::size_t length);
inline std::string AnsiText(const std::u16string& text) {
    return AnsiText(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

} // namespace forms
