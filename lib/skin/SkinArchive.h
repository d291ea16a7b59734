// The stored skin's archive: the index and the pictures as named files, in
// the layout res/skin/FORMAT.md tells. Portable: no windows.h.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace skin {

// A skin whose archive or index can't be read.
class SkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every file of the archive by name. Raises SkinError on a damaged archive.
std::map<std::string, std::string> UnpackArchive(const std::string& archive);

} // namespace skin
