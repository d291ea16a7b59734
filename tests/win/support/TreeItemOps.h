// Lets tests compare whole trees as ReadTree gives them and print the
// differences: an item shows as its text, indented by its level.
#pragma once

#include <ostream>

#include "tools/probe/WindowProbe.h"

namespace testsupport {

inline bool operator==(const TreeItem& a, const TreeItem& b) {
    return a.text == b.text && a.level == b.level;
}
inline void PrintTo(const TreeItem& item, std::ostream* os) {
    *os << std::string(2 * static_cast<size_t>(item.level), ' ') << '"' << item.text << '"';
}

} // namespace testsupport
