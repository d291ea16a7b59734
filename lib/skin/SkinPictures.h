// The skin's pictures as GDI bitmaps, decoded by GDI from the archive's BMP
// files on first use and kept until the skin goes, and the drawing of a
// picture stretched with its margins (corners kept, edges and middle
// stretched), or blended over what is already there.
#pragma once

#include <map>
#include <string>

#include "lib/skin/Skin.h"
#include "lib/skin/SkinWin.h"

namespace skin {

class Pictures {
public:
    explicit Pictures(const Skin& skin) : skin_(skin) {}
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The bitmap of a picture file; null when the archive lacks the file or
    // it is not a BMP that GDI decodes.
    HBITMAP Get(const std::string& file);
    // Its size; 0 x 0 without the picture.
    SIZE Size(const std::string& file);

private:
    struct Entry {
        HBITMAP bitmap = nullptr;
        SIZE size{0, 0};
    };
    const Entry& Load(const std::string& file);

    const Skin& skin_;
    std::map<std::string, Entry> entries_;
};

// Draws `bitmap` (of `size`) into `target`, its margins unstretched; where the
// target is smaller than the margins, the margins shrink.
void DrawWithMargins(HDC dc, HBITMAP bitmap, SIZE size, const RECT& target, const Sides& margins);
// Draws `bitmap` unstretched at `at`, over what is there, with an opacity of
// `alpha` (255 opaque): a step of a picture passing into another.
void DrawBlended(HDC dc, HBITMAP bitmap, SIZE size, POINT at, int alpha);

} // namespace skin
