// TbsSkinStdLabel in its plain look: a caption without a window of its own,
// drawn transparently by its parent.
#pragma once

#include <string>

#include "lib/forms/Control.h"

namespace forms {

class TbsSkinStdLabel : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "TbsSkinStdLabel"; }

    std::string Caption; // bytes in the ANSI code page
    bool Transparent = true;
    TFont DefaultFont;
    bool UseSkinFont = true;
    std::string SkinDataName = "stdlabel";

    void Paint(HDC dc) override;
};

} // namespace forms
