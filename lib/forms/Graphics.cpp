/*
 * Turns the colours and fonts of a window description into the values and handles that GDI takes.
 */
#include "lib/forms/Graphics.h"

#include "lib/forms/Exceptions.h"

namespace forms {

COLORREF ColorToRGB(TColor color) {
    // The top bit marks an index, not an RGB value: clBtnFace, 0x8000000F, becomes
    // GetSysColor(15).
    if (color & kSystemColor)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color);
}

TColor ColorFromName(const std::string& name) {
    static const struct {
        const char* name;
        TColor color;
    } kColors[] = {{"clBtnFace", clBtnFace},
                   {"clBtnText", clBtnText},
                   {"clBtnShadow", clBtnShadow},
                   {"clWindow", clWindow},
                   {"clWindowText", clWindowText}};
    for (const auto& c : kColors)
        if (name == c.name)
            return c.color;
    throw EReadError("Unknown colour " + name);
}

// Each call makes a new font that the caller must delete, for instance through GdiHolder.
HFONT TFont::Create() const {
    return CreateFontA(Height, 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       static_cast<BYTE>(Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Name.c_str());
}

} // namespace forms
