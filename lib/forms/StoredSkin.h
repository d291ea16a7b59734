// The skin components of the window as far as they exist without skinned
// drawing: the frame's settings (TbsSkinForm), the skin holder (TbsSkinData)
// and the stored skin (TbsCompressedStoredSkin), whose zlib stream is inflated
// when the holder's reference to it is set.
#pragma once

#include <string>
#include <vector>

#include "lib/forms/Component.h"
#include "lib/forms/Graphics.h"

namespace forms {

class TbsSkinData;

class TbsCompressedStoredSkin : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TbsCompressedStoredSkin"; }

    std::string FileName;        // what the skin was made from; nothing reads it
    std::string CompressedData;  // one zlib stream

    // Raises EDecompressionError "compression error" on damaged data.
    std::string Inflated() const;
};

class TbsSkinData : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TbsSkinData"; }

    bool EnableSkinEffects = false;
    // Setting it loads the skin.
    void SetCompressedStoredSkin(TbsCompressedStoredSkin* skin);
    TbsCompressedStoredSkin* CompressedStoredSkin() const { return storedSkin_; }
    // The skin file's content once loaded.
    const std::string& SkinFile() const { return skinFile_; }

private:
    TbsCompressedStoredSkin* storedSkin_ = nullptr;
    std::string skinFile_;
};

class TbsSkinForm : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TbsSkinForm"; }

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

}  // namespace forms
