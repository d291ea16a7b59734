/*
 * Draws a form's frame with system colours and DrawFrameControl, for use without a skin. The
 * constructor copies the font settings and creates the menu font once, while Paint makes its
 * caption font anew on each call. Paint fills the whole window area, then draws the buttons, and
 * narrows the caption's space around them before it writes the text.
 */
#include "lib/forms/PlainFrame.h"

#include <algorithm>

namespace forms {

FrameFonts::FrameFonts() {
    caption.Name = inactiveCaption.Name = menuItem.Name = "Arial";
    caption.Height = inactiveCaption.Height = menuItem.Height = 14;
    caption.Bold = inactiveCaption.Bold = true;
    caption.Color = clBtnText;
    inactiveCaption.Color = clBtnShadow;
    menuItem.Color = clWindowText;
}

namespace {

void DrawPlainButton(HDC dc, const FrameButtonPaint& b) {
    RECT r{b.rect.left, b.rect.top, b.rect.right, b.rect.bottom};
    // Without gradual hover pictures, a hover value from 1 to 255 gives the same hot state.
    UINT state = (b.pressed ? DFCS_PUSHED : 0) | (b.hover ? DFCS_HOT : 0);
    switch (b.button) {
    case skin::CaptionButton::Close:
        DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | state);
        break;
    case skin::CaptionButton::Minimize:
        DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONMIN | state);
        break;
    case skin::CaptionButton::Maximize:
        DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONMAX | state);
        break;
    case skin::CaptionButton::Restore:
        DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONRESTORE | state);
        break;
    case skin::CaptionButton::RollUp:
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLUP | state);
        break;
    case skin::CaptionButton::RollDown:
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | state);
        break;
    case skin::CaptionButton::SystemMenu:
    case skin::CaptionButton::Tray: {
        // DrawFrameControl has no caption picture for these two, so a push button with a bar two
        // pixels high stands in.
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | state);
        RECT bar{r.left + 4, (r.top + r.bottom) / 2 - 1, r.right - 4, (r.top + r.bottom) / 2 + 1};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNTEXT));
        break;
    }
    }
}

} // namespace

// The menu font is created here because Menu hands out its handle, which must outlive the returned
// MenuLook.
PlainFrameLook::PlainFrameLook(const FrameFonts& fonts)
    : fonts_(fonts), menuFont_(fonts.menuItem.Create()) {}

void PlainFrameLook::Paint(HDC dc, int width, int height, const FramePaint& paint) const {
    const skin::FrameMetrics m = Metrics();
    RECT r{0, 0, width, height};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);

    int textLeft = m.client.left + 4, textRight = width - m.client.right - 4;
    for (const FrameButtonPaint& b : paint.buttons) {
        DrawPlainButton(dc, b);
        // The half of the window in which a button starts decides which end of the text it limits.
        // At width 200, a button from 5 to 21 moves textLeft to 25, and one starting at 180 moves
        // textRight to 176.
        if (b.rect.left < width / 2)
            textLeft = std::max(textLeft, b.rect.right + 4);
        else
            textRight = std::min(textRight, b.rect.left - 4);
    }
    const TFont& font = paint.active ? fonts_.caption : fonts_.inactiveCaption;
    GdiHolder<HFONT> handle(font.Create());
    HGDIOBJ old = SelectObject(dc, handle.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(font.Color));
    // The left inset serves as the top margin too, so the text is centred between the upper border
    // and the client area.
    RECT caption{textLeft, m.client.left, textRight, m.client.top};
    DrawTextA(dc, paint.caption.c_str(), static_cast<int>(paint.caption.size()), &caption,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

skin::MenuLook PlainFrameLook::Menu() const {
    skin::MenuLook look;
    look.background = GetSysColor(COLOR_MENU);
    look.text = ColorToRGB(fonts_.menuItem.Color);
    look.disabledText = GetSysColor(COLOR_GRAYTEXT);
    look.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    look.selectedFill = GetSysColor(COLOR_HIGHLIGHT);
    look.separator = GetSysColor(COLOR_BTNSHADOW);
    // The handle is lent: this object keeps ownership and deletes it when destroyed.
    look.font = menuFont_.Get();
    look.itemHeight = fonts_.menuItemHeight;
    return look;
}

} // namespace forms
