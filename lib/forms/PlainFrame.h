// The frame's look without a skin: a grey frame of 3 pixels, a caption strip
// of 19 with the caption text in the frame's default caption fonts, the
// system's caption buttons, and menus in the default menu item font.
#pragma once

#include "lib/forms/FrameLook.h"

namespace forms {

class PlainFrameLook : public FrameLook {
public:
    explicit PlainFrameLook(const FrameFonts& fonts = FrameFonts());
    skin::FrameMetrics Metrics() const override { return skin::PlainMetrics(); }
    void Paint(HDC dc, int width, int height, const FramePaint& paint) const override;
    skin::MenuLook Menu() const override;

private:
    FrameFonts fonts_;
    GdiHolder<HFONT> menuFont_;
};

} // namespace forms
