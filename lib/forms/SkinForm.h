// TbsSkinForm: the window's skinned frame. Once loaded it gives its form's
// frame (FormFrame.h) its settings and its look: the skin's when its skin
// data holds a skin, the plain one otherwise, with the same behaviour.
#pragma once

#include <string>
#include <vector>

#include "lib/forms/Component.h"
#include "lib/forms/Graphics.h"
#include "lib/forms/SkinData.h"

namespace forms {

class TbsSkinForm : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TbsSkinForm"; }
    void Loaded() override;

    TbsSkinData* SkinData = nullptr;
    TbsSkinData* MenusSkinData = nullptr;
    std::vector<std::string> BorderIcons;
    bool HideCaptionButtons = false;
    bool Magnetic = false;
    int MagneticSize = 5;
    bool UseDefaultSysMenu = true;
    bool ShowIcon = false;
    bool ShowObjectHint = false;
    bool AlphaBlend = false, AlphaBlendAnimation = false;
    bool MenusAlphaBlend = false, MenusAlphaBlendAnimation = false;
    bool AlwaysShowInTray = false, AlwaysMinimizeToTray = false;
    bool MaximizeOnFullScreen = false;
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    int ClientWidth = 0, ClientHeight = 0;
    TFont DefCaptionFont, DefInActiveCaptionFont, DefMenuItemFont;
    bool UseSkinFontInMenu = true;
    int DefMenuItemHeight = 20;
    int MaxMenuItemsInWindow = 0;
};

} // namespace forms
