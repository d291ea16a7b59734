/*
 * Parses a skin's index into named objects holding raw text fields, and converts a field only when
 * a caller asks for it. FromArchive unpacks the files and hands skin.ini to FromIndex, which
 * throws SkinError on a malformed line. A badly written value is found later, by the typed
 * getters, which go through Value and answer with nothing instead of throwing.
 */
#include "lib/skin/Skin.h"

#include <cstdlib>
#include <vector>

namespace skin {

namespace {

// The comma-separated whole numbers of a value, or none if any part is not one.
std::optional<std::vector<int>> Numbers(const std::string& text) {
    std::vector<int> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t comma = text.find(',', at);
        std::string part =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // A leading minus is skipped before the digit check, so "-" alone fails the size test, as
        // does the empty part in "1,,2" or after a trailing comma. The limit of nine characters,
        // sign included, keeps the number within an int. Spaces are refused too.
        std::size_t digits = !part.empty() && part[0] == '-' ? 1 : 0;
        if (part.size() == digits || part.size() > 9 ||
            part.find_first_not_of("0123456789", digits) != std::string::npos)
            return std::nullopt;
        long n = std::strtol(part.c_str(), nullptr, 10);
        out.push_back(static_cast<int>(n));
        if (comma == std::string::npos)
            return out;
        at = comma + 1;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// The pointer leads into fields_, so it must not outlive this object.
const std::string* SkinObject::Value(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : &it->second;
}

std::string SkinObject::Text(const std::string& key) const {
    const std::string* v = Value(key);
    return v ? *v : std::string();
}

std::optional<int> SkinObject::Number(const std::string& key) const {
    const std::string* v = Value(key);
    auto n = v ? Numbers(*v) : std::nullopt;
    // A list is no number: "5,6" parses but counts as absent here. Pair and SidesOf demand exactly
    // two and four parts in the same way.
    if (!n || n->size() != 1)
        return std::nullopt;
    return n->front();
}

std::optional<Colour> SkinObject::ColourOf(const std::string& key) const {
    const std::string* v = Value(key);
    // The length is checked first, so the six digit reads below stay inside the string. "#FF8000"
    // gives 255, 128, 0.
    if (!v || v->size() != 7 || (*v)[0] != '#')
        return std::nullopt;
    int d[6];
    for (int i = 0; i < 6; ++i)
        if ((d[i] = HexDigit((*v)[i + 1])) < 0)
            return std::nullopt;
    return Colour{static_cast<unsigned char>(d[0] * 16 + d[1]),
                  static_cast<unsigned char>(d[2] * 16 + d[3]),
                  static_cast<unsigned char>(d[4] * 16 + d[5])};
}

std::optional<std::pair<int, int>> SkinObject::Pair(const std::string& key) const {
    const std::string* v = Value(key);
    auto n = v ? Numbers(*v) : std::nullopt;
    if (!n || n->size() != 2)
        return std::nullopt;
    return std::make_pair((*n)[0], (*n)[1]);
}

std::optional<Sides> SkinObject::SidesOf(const std::string& key) const {
    const std::string* v = Value(key);
    auto n = v ? Numbers(*v) : std::nullopt;
    if (!n || n->size() != 4)
        return std::nullopt;
    return Sides{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

Sides SkinObject::MarginsOf(const std::string& pictureKey) const {
    // For "picture" itself the shared "margins" are read directly, and "picturemargins" is not
    // looked up. For another key, margins of its own that don't parse also fall through to the
    // shared ones.
    if (pictureKey != "picture")
        if (auto own = SidesOf(pictureKey + "margins"))
            return *own;
    return SidesOf("margins").value_or(Sides{});
}

FontSpec SkinObject::Font() const {
    FontSpec font;
    font.name = Text("fontname");
    font.height = Number("fontheight");
    // Only the exact word "bold" counts; another style or letter case leaves the font regular.
    font.bold = Text("fontstyle") == "bold";
    font.colour = ColourOf("fontcolor");
    return font;
}

Skin Skin::FromIndex(const std::string& index) {
    Skin skin;
    SkinObject* current = nullptr;
    std::size_t at = 0;
    while (at < index.size()) {
        std::size_t end = index.find('\n', at);
        std::string line =
            index.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Moves past the line before it is examined, so that the continue statements below can't
        // loop on it. A last line without a newline is still read.
        at = end == std::string::npos ? index.size() : end + 1;
        // Accepts indexes with CRLF line ends; a '\r' left on would spoil the closing bracket test
        // and the field values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3)
                throw SkinError("skin: bad object line \"" + line + "\"");
            std::string name = line.substr(1, line.size() - 2);
            // A name that occurs twice starts again empty, so the later section replaces the
            // earlier one and their fields do not merge. The pointer stays good while other
            // objects are added, since std::map does not move its elements.
            current = &skin.objects_[name];
            *current = SkinObject(name);
            continue;
        }
        // The first '=' splits the line, so "a=b=c" sets a to "b=c". Nothing is trimmed, and an
        // empty value is allowed while an empty key is not.
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            throw SkinError("skin: bad field line \"" + line + "\"");
        if (!current)
            throw SkinError("skin: field outside an object: \"" + line + "\"");
        current->Set(line.substr(0, equals), line.substr(equals + 1));
    }
    return skin;
}

Skin Skin::FromArchive(const std::string& archive) {
    auto files = UnpackArchive(archive);
    auto index = files.find("skin.ini");
    if (index == files.end())
        throw SkinError("skin: the archive has no skin.ini");
    Skin skin = FromIndex(index->second);
    // The whole map is kept, so File can serve skin.ini as well as the pictures.
    skin.files_ = std::move(files);
    return skin;
}

const SkinObject* Skin::Find(const std::string& name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : &it->second;
}

const std::string* Skin::File(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

} // namespace skin
