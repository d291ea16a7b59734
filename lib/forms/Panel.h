// TbsSkinPanel in its plain look: a filled area with a raised one-pixel edge
// that holds other controls. No caption.
#pragma once

#include <string>

#include "lib/forms/Control.h"

namespace forms {

class TbsSkinPanel : public TWinControl {
public:
    using TWinControl::TWinControl;
    const char* ClassName() const override { return "TbsSkinPanel"; }

    std::string BorderStyle = "bvRaised"; // bvNone, bvLowered, bvRaised
    std::string SkinDataName = "panel";

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void PaintWindow(HDC dc) override;
    RECT ClientRectForAlign() const override;
};

} // namespace forms
