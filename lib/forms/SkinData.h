// TbsSkinData: the skin every skinned component draws with. Setting its
// stored skin loads the skin (nothing draws from it yet).
#pragma once

#include <string>

#include "lib/forms/CompressedStoredSkin.h"

namespace forms {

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

} // namespace forms
