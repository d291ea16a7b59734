#include "lib/forms/Label.h"

namespace forms {

void TbsSkinStdLabel::Paint(HDC dc) {
    // With no skin loaded, the skin font falls back to the default font.
    const TFont& font = UseSkinFont ? DefaultFont : EffectiveFont();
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
              DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(dc, old);
}

} // namespace forms
