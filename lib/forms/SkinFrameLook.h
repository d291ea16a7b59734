// The frame's look from the skin: the frame picture (active or inactive)
// stretched by its margins, the outline from its mask, the caption text in
// the skin's caption font, the caption buttons' pictures (normal, hover,
// pressed, inactive; hover blended in while a button morphs), and menus from
// the skin's "menu" object.
#pragma once

#include "lib/forms/FrameLook.h"
#include "lib/forms/SkinData.h"

namespace forms {

class SkinFrameLook : public FrameLook {
public:
    // `data` must hold a skin, and outlive the look.
    SkinFrameLook(const TbsSkinData& data, const FrameFonts& fonts);
    skin::FrameMetrics Metrics() const override;
    void Paint(HDC dc, int width, int height, const FramePaint& paint) const override;
    HRGN Outline(int width, int height) const override;
    bool Morphs(skin::CaptionButton button) const override;
    skin::MenuLook Menu() const override;

private:
    void PaintButton(HDC dc, const FrameButtonPaint& b, bool active) const;

    const TbsSkinData& data_;
    FrameFonts fonts_;
    GdiHolder<HFONT> menuFont_;
};

} // namespace forms
