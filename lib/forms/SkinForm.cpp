/*
 * Hands the owning form's frame its options and its look once the component's properties have been
 * read. The look takes a copy of the font settings and, when skinned, a reference to the skin
 * data.
 */
#include "lib/forms/SkinForm.h"

#include "lib/forms/Form.h"
#include "lib/forms/PlainFrame.h"
#include "lib/forms/SkinFrameLook.h"

namespace forms {

void TbsSkinForm::Loaded() {
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form)
        return;
    TFormFrame::Options options;
    options.icons = BorderIconsFromSet(BorderIcons);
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
    // Skin data without a loaded skin must take the plain branch: SkinFrameLook::Metrics
    // dereferences Skin() unchecked.
    if (SkinData && SkinData->Skin())
        look = std::make_unique<SkinFrameLook>(*SkinData, fonts);
    else
        look = std::make_unique<PlainFrameLook>(fonts);
    form->Frame().Configure(std::move(look), options);
}

} // namespace forms
