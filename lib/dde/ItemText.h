// SplitItemText: the manager application's item data as lines, the bytes up
// to the first NUL (never past `count`) split as TStringList::SetText splits.
#pragma once

#include "lib/forms/StringList.h"

#include <cstddef>

namespace dde {

forms::TStringList SplitItemText(const char* data, std::size_t count);

} // namespace dde
