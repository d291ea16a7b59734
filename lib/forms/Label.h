// TbsSkinStdLabel: a caption without a window of its own, drawn
// transparently by its parent in the skin's "stdlabel" font, or in its
// default font without that object.
#pragma once

#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/SkinLook.h"

namespace forms {

class TbsSkinStdLabel : public TControl, public TSkinLook {
public:
    explicit TbsSkinStdLabel(TComponent* owner) : TControl(owner), TSkinLook("stdlabel") {}
    const char* ClassName() const override { return "TbsSkinStdLabel"; }

    std::string Caption; // bytes in the ANSI code page
    bool Transparent = true;
    TFont DefaultFont;
    bool UseSkinFont = true;

    // The font the caption shows in.
    TFont ShownFont() const;
    void Paint(HDC dc) override;
};

} // namespace forms
