// TbsSkinPanel: an area that holds other controls, drawn from the skin's
// "panel" pictures, or plain with a raised one-pixel edge. No caption.
#pragma once

#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/SkinLook.h"

namespace forms {

class TbsSkinPanel : public TWinControl, public TSkinLook {
public:
    explicit TbsSkinPanel(TComponent* owner) : TWinControl(owner), TSkinLook("panel") {}
    const char* ClassName() const override { return "TbsSkinPanel"; }

    std::string BorderStyle = "bvRaised"; // bvNone, bvLowered, bvRaised

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void PaintWindow(HDC dc) override;
    RECT ClientRectForAlign() const override;
};

} // namespace forms
