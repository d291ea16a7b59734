// The skin model: the objects of the skin's index, served by exact name, with
// their typed fields (pictures, margins, numbers, colours, fonts), and the
// archive's files. The format is res/skin/FORMAT.md. A missing object or field
// is no error: callers fall back to their plain look. Portable: no windows.h.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "lib/skin/SkinArchive.h"

namespace skin {

struct Colour {
    unsigned char r = 0, g = 0, b = 0;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Four numbers: left, top, right, bottom (margins or insets).
struct Sides {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Sides& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct FontSpec {
    std::string name;
    std::optional<int> height; // negative: character height; positive: cell height
    bool bold = false;
    std::optional<Colour> colour;
};

// A field whose value does not parse as the kind asked for counts as absent.
class SkinObject {
public:
    SkinObject() = default;
    explicit SkinObject(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void Set(const std::string& key, const std::string& value) { fields_[key] = value; }

    // The raw value, or null.
    const std::string* Value(const std::string& key) const;
    // The value, or "" (a picture's file name, a word such as an anchor).
    std::string Text(const std::string& key) const;
    std::optional<int> Number(const std::string& key) const;
    std::optional<Colour> ColourOf(const std::string& key) const;
    // "x,y".
    std::optional<std::pair<int, int>> Pair(const std::string& key) const;
    // "left,top,right,bottom".
    std::optional<Sides> SidesOf(const std::string& key) const;
    // The margins of a picture field: its key followed by "margins", else
    // the object's "margins"; none (all zero) when neither is there.
    Sides MarginsOf(const std::string& pictureKey) const;
    // The font fields; no name when the object has no "fontname".
    FontSpec Font() const;

private:
    std::string name_;
    std::map<std::string, std::string> fields_;
};

class Skin {
public:
    // Reads an inflated stored skin; raises SkinError when it is damaged.
    static Skin FromArchive(const std::string& archive);
    // Reads an index alone (no pictures).
    static Skin FromIndex(const std::string& index);

    // The object named exactly so, letter case included; null when absent.
    const SkinObject* Find(const std::string& name) const;
    // A file of the archive, or null.
    const std::string* File(const std::string& name) const;

private:
    std::map<std::string, SkinObject> objects_;
    std::map<std::string, std::string> files_;
};

} // namespace skin
