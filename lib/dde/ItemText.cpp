/*
 * Cuts a block of bytes at its first NUL and splits the rest into lines.
 */
#include "lib/dde/ItemText.h"

#include <cstring>
#include <string>

namespace dde {

forms::TStringList SplitItemText(const char* data, std::size_t count) {
    forms::TStringList lines;
    if (data == nullptr)
        return lines;
    const void* nul = std::memchr(data, '\0', count);
    // With count 5, "ab\0cd" gives "ab".
    lines.SetText(std::string(data, nul ? static_cast<const char*>(nul) : data + count));
    return lines;
}

} // namespace dde
