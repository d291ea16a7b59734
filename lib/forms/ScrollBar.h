// TbsSkinScrollBar in its plain look: the system scroll bar, horizontal or
// vertical, with its range and position kept while it has no window.
#pragma once

#include <string>

#include "lib/forms/Control.h"

namespace forms {

class TbsSkinScrollBar : public TWinControl {
public:
    explicit TbsSkinScrollBar(TComponent* owner);
    const char* ClassName() const override { return "TbsSkinScrollBar"; }

    enum class TScrollBarKind { sbHorizontal, sbVertical };
    TScrollBarKind Kind = TScrollBarKind::sbHorizontal;
    int Min = 0, Max = 100, Position = 0, PageSize = 0, SmallChange = 1, LargeChange = 1;
    bool CanFocused = false;
    bool Both = false;
    std::string BothSkinDataName = "bothhscrollbar";
    std::string SkinDataName = "hscrollbar";

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void HandleCreated() override;
};

} // namespace forms
