/*
 * Splits an archive string into its named files. After a fixed first line come entries, each a
 * header line followed at once by as many bytes as it states; UnpackArchive walks them and
 * ReadEntryHeader parses each header. Damage throws SkinError and no partial result is returned.
 */
#include "lib/skin/SkinArchive.h"

#include <cstddef>

namespace skin {

namespace {

const std::string kMagic = "DRAVELIN-SKIN 1\n";

// "file <name> <length>\n": the name and the length, or false.
bool ReadEntryHeader(const std::string& line, std::string& name, std::size_t& length) {
    const std::string prefix = "file ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The name ends at the first space, so it can't contain one: "file a b 12" leaves "b 12" as
    // the length and is refused.
    std::size_t space = line.find(' ', prefix.size());
    if (space == std::string::npos || space == prefix.size())
        return false;
    name = line.substr(prefix.size(), space - prefix.size());
    std::string digits = line.substr(space + 1);
    // Nine digits at most, so std::stoul can neither throw nor overflow.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    length = std::stoul(digits);
    return true;
}

} // namespace

std::map<std::string, std::string> UnpackArchive(const std::string& archive) {
    if (archive.compare(0, kMagic.size(), kMagic) != 0)
        throw SkinError("skin: not a skin archive");
    std::map<std::string, std::string> files;
    std::size_t at = kMagic.size();
    while (at < archive.size()) {
        std::size_t end = archive.find('\n', at);
        std::string name;
        std::size_t length = 0;
        if (end == std::string::npos ||
            !ReadEntryHeader(archive.substr(at, end - at), name, length))
            throw SkinError("skin: damaged archive entry");
        at = end + 1;
        // Compares with the bytes left instead of adding length to at; at is no greater than the
        // size here, so the subtraction can't wrap.
        if (length > archive.size() - at)
            throw SkinError("skin: file " + name + " is cut short");
        // Taken by length, so contents may hold newlines or any other byte. A repeated name keeps
        // the last entry.
        files[name] = archive.substr(at, length);
        at += length;
    }
    return files;
}

} // namespace skin
