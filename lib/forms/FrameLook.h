// How a form's frame looks: the measures it gives the frame (client insets,
// grip, smallest size, caption buttons), the painting of the non-client area
// in a given state, the window's outline and the look of its popup menus.
// The plain look (PlainFrame.h) and the skin's look (SkinFrameLook.h) give
// the same frame behaviour (FormFrame.h) two faces.
#pragma once

#include <string>
#include <vector>

#include "lib/forms/Graphics.h"
#include "lib/skin/FrameGeometry.h"
#include "lib/skin/SkinMenu.h"

namespace forms {

struct FrameButtonPaint {
    skin::CaptionButton button;
    skin::Rect rect;
    int hover = 0; // 0 normal .. 255 fully the hover picture
    bool pressed = false;
};

struct FramePaint {
    bool active = false;
    std::string caption;
    std::vector<FrameButtonPaint> buttons;
};

// The frame's own fonts and menu settings, as the frame component gives them.
struct FrameFonts {
    TFont caption, inactiveCaption, menuItem;
    int menuItemHeight = 20;
    bool useSkinFontInMenu = true;
    FrameFonts();
};

class FrameLook {
public:
    virtual ~FrameLook() = default;
    virtual skin::FrameMetrics Metrics() const = 0;
    // Paints the whole window area of a window of this size; the caller
    // clips the client area away.
    virtual void Paint(HDC dc, int width, int height, const FramePaint& paint) const = 0;
    // The window's outline for this size; null for the plain rectangle.
    virtual HRGN Outline(int, int) const { return nullptr; }
    // Whether a caption button passes gradually into its hover picture.
    virtual bool Morphs(skin::CaptionButton) const { return false; }
    // The popup menus' look; its font lives as long as the look.
    virtual skin::MenuLook Menu() const = 0;
};

} // namespace forms
