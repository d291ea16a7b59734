/*
 * Draws a window frame, its caption and buttons from skin objects found by name, and supplies the
 * matching outline and menu look. Objects are looked up afresh on each call, while the menu font
 * is made once in the constructor. Missing objects are tolerated: the frame falls back to a system
 * colour fill, the caption to computed positions, and a button is left out. The skin itself must
 * be loaded, since Metrics dereferences it.
 */
#include "lib/forms/SkinFrameLook.h"

#include <vector>

namespace forms {

namespace {

// Stands in for a missing "caption" object, so that the field reads in Paint run unchanged and
// yield their defaults.
const skin::SkinObject kNone;

} // namespace

SkinFrameLook::SkinFrameLook(const TbsSkinData& data, const FrameFonts& fonts)
    : data_(data), fonts_(fonts) {
    const skin::SkinObject* menu = data_.Object("menu");
    TFont font = fonts_.menuItem;
    if (menu && fonts_.useSkinFontInMenu)
        font = TbsSkinData::Font(*menu, font);
    // Kept for the life of the look, because Menu() hands out this handle rather than a new font.
    menuFont_.Reset(font.Create());
}

skin::FrameMetrics SkinFrameLook::Metrics() const {
    const skin::SkinObject* frame = data_.Object("frame");
    return skin::SkinMetrics(*data_.Skin(), frame ? data_.PictureSize(*frame, "picture").cx : 0);
}

void SkinFrameLook::Paint(HDC dc, int width, int height, const FramePaint& paint) const {
    const RECT all{0, 0, width, height};
    const skin::SkinObject* frame = data_.Object("frame");
    // The inactive picture is chosen only if the skin has one; otherwise an inactive window keeps
    // the normal frame picture.
    const bool inactive = frame && !paint.active && data_.Picture(*frame, "inactive");
    if (!frame || !data_.DrawPicture(dc, *frame, inactive ? "inactive" : "picture", all))
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));

    const skin::SkinObject& caption = data_.Object("caption") ? *data_.Object("caption") : kNone;
    const skin::FrameMetrics m = Metrics();
    const int top = caption.Number("top").value_or(0);
    // Absent fields are derived from the client insets. With width 300 and a right inset of 6, the
    // text ends at 300 - (6 + 4) = 290. With top 3 and a top inset of 26, the height is 23, so the
    // text box ends at 26, where the client area starts.
    RECT text{caption.Number("left").value_or(m.client.left + 4), top,
              width - caption.Number("right").value_or(m.client.right + 4),
              top + caption.Number("height").value_or(m.client.top - top)};
    TFont font = TbsSkinData::Font(caption, paint.active ? fonts_.caption : fonts_.inactiveCaption);
    font.Color =
        TbsSkinData::Color(caption, paint.active ? "activecolor" : "inactivecolor", font.Color);
    GdiHolder<HFONT> handle(font.Create());
    HGDIOBJ old = SelectObject(dc, handle.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(font.Color));
    DrawTextA(dc, paint.caption.c_str(), static_cast<int>(paint.caption.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The font has to leave the DC before its holder goes out of scope, as GDI can't properly
    // delete a selected object.
    SelectObject(dc, old);

    for (const FrameButtonPaint& b : paint.buttons)
        PaintButton(dc, b, paint.active);
}

void SkinFrameLook::PaintButton(HDC dc, const FrameButtonPaint& b, bool active) const {
    const skin::SkinObject* o = data_.Object(skin::SkinObjectName(b.button));
    if (!o)
        return;
    const RECT r{b.rect.left, b.rect.top, b.rect.right, b.rect.bottom};
    // Pressed wins over everything; an inactive window's button shows "inactive" only while its
    // hover level is 0. A skin lacking the chosen picture gets "normal" below.
    const char* base = b.pressed ? "pressed" : !active && !b.hover ? "inactive" : "normal";
    if (!data_.DrawPicture(dc, *o, base, r))
        data_.DrawPicture(dc, *o, "normal", r);
    if (b.pressed || b.hover == 0)
        return;
    // The hover level works as an opacity: at 255 the hover picture is simply drawn over the base,
    // and at 128, for example, it is blended in about half way.
    if (b.hover >= 255)
        data_.DrawPicture(dc, *o, "hover", r);
    else
        skin::DrawBlended(dc, data_.Picture(*o, "hover"), data_.PictureSize(*o, "hover"),
                          POINT{r.left, r.top}, b.hover);
}

// The mask, stretched like the frame picture, read back row by row: white
// runs are inside the window.
HRGN SkinFrameLook::Outline(int width, int height) const {
    const skin::SkinObject* frame = data_.Object("frame");
    HBITMAP mask = frame ? data_.Picture(*frame, "mask") : nullptr;
    if (!mask || width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row y starts at pixel y * width; 32-bit
    // pixels need no padding between rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    // The margins are those of "picture", not "mask", so that the outline stretches exactly as the
    // visible frame does.
    skin::DrawWithMargins(dc, mask, data_.PictureSize(*frame, "mask"), RECT{0, 0, width, height},
                          frame->MarginsOf("picture"));
    // GDI may batch drawing calls; the flush makes sure the pixels are written before they are
    // read directly.
    GdiFlush();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            // The low byte, blue, decides alone, with 128 and above counting as inside. A row of
            // 0, 0, 255, 255, 255, 0 gives start 2 and x 5, hence the rectangle from 2 up to but
            // not including 5. Trailing dark pixels leave x equal to start, and no run is added.
            while (x < width && (row[x] & 0xFF) < 128)
                ++x;
            const int start = x;
            while (x < width && (row[x] & 0xFF) >= 128)
                ++x;
            if (x > start) {
                HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(region, region, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return region;
}

bool SkinFrameLook::Morphs(skin::CaptionButton button) const {
    const skin::SkinObject* o = data_.Object(skin::SkinObjectName(button));
    return o && o->Number("morph").value_or(0) == 1;
}

skin::MenuLook SkinFrameLook::Menu() const {
    skin::MenuLook look;
    look.font = menuFont_.Get();
    look.itemHeight = fonts_.menuItemHeight;
    const skin::SkinObject* menu = data_.Object("menu");
    // Without a "menu" object the look keeps its default colours and carries just the font and
    // item height from the frame's settings.
    if (!menu)
        return look;
    auto rgb = [&](const char* key, COLORREF fallback) {
        return ColorToRGB(TbsSkinData::Color(*menu, key, static_cast<TColor>(fallback)));
    };
    look.background = rgb("bgcolor", look.background);
    look.text = rgb("fontcolor", look.text);
    look.disabledText = rgb("disabledcolor", look.disabledText);
    look.selectedText = rgb("selectedtextcolor", look.selectedText);
    look.separator = rgb("separatorcolor", look.separator);
    look.itemHeight = menu->Number("itemheight").value_or(look.itemHeight);
    look.selected = data_.Picture(*menu, "selected");
    look.selectedSize = data_.PictureSize(*menu, "selected");
    look.selectedMargins = menu->MarginsOf("selected");
    return look;
}

} // namespace forms
