/*
 * Draws the caption straight onto the parent's device context, in the skin's font or the label's
 * own.
 */
#include "lib/forms/Label.h"

namespace forms {

TFont TbsSkinStdLabel::ShownFont() const {
    return UseSkinFont ? SkinFontOr(DefaultFont) : EffectiveFont();
}

void TbsSkinStdLabel::Paint(HDC dc) {
    const TFont font = ShownFont();
    GdiHolder<HFONT> handle(font.Create());
    HGDIOBJ old = SelectObject(dc, handle.Get());
    SetTextColor(dc, ColorToRGB(font.Color));
    RECT r = BoundsRect();
    if (Transparent) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkColor(dc, ColorToRGB(Color));
        SetBkMode(dc, OPAQUE);
    }
    DrawTextA(dc, Caption.c_str(), static_cast<int>(Caption.size()), &r,
              DT_LEFT | DT_TOP | DT_NOPREFIX | DT_NOCLIP);
    // The font must leave the device context before its holder deletes it on return.
    SelectObject(dc, old);
}

} // namespace forms
