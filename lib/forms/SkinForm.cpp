#include "lib/forms/SkinForm.h"

#include <algorithm>

#include "lib/forms/Form.h"
#include "lib/forms/PlainFrame.h"
#include "lib/forms/SkinFrameLook.h"

namespace forms {

void TbsSkinForm::Loaded() {
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form)
        return;
    auto has = [this](const char* icon) {
        return std::find(BorderIcons.begin(), BorderIcons.end(), icon) != BorderIcons.end();
    };
    TFormFrame::Options options;
    options.icons.systemMenu = has("biSystemMenu");
    options.icons.minimize = has("biMinimize");
    options.icons.maximize = has("biMaximize");
    options.icons.rollUp = has("biRollUp");
    options.icons.minimizeToTray = has("biMinimizeToTray");
    options.hideCaptionButtons = HideCaptionButtons;
    options.magnetic = Magnetic;
    options.magneticSize = MagneticSize;
    options.skinEffects = SkinData && SkinData->EnableSkinEffects;

    FrameFonts fonts;
    fonts.caption = DefCaptionFont;
    fonts.inactiveCaption = DefInActiveCaptionFont;
    fonts.menuItem = DefMenuItemFont;
    fonts.menuItemHeight = DefMenuItemHeight;
    fonts.useSkinFontInMenu = UseSkinFontInMenu;
    std::unique_ptr<FrameLook> look;
    if (SkinData && SkinData->Skin())
        look = std::make_unique<SkinFrameLook>(*SkinData, fonts);
    else
        look = std::make_unique<PlainFrameLook>(fonts);
    form->Frame().Configure(std::move(look), options);
}

} // namespace forms
