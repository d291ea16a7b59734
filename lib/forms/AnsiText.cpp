/*
 * Converts UTF-16 to the ANSI code page in two calls, the first of which only measures.
 */
#include "lib/forms/AnsiText.h"

#include "lib/forms/WinApi.h"

namespace forms {

std::string AnsiText(const wchar_t* text, std::size_t length) {
    if (text == nullptr || length == 0)
        return std::string();
    int wideLength = static_cast<int>(length);
    // The explicit length means size counts no terminating NUL.
    int size = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, wideLength, result.data(), size, nullptr, nullptr);
    return result;
}

} // namespace forms
