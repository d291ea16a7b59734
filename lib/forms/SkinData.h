// TbsSkinData: the skin every skinned component draws with. Setting its
// stored skin loads the skin; a control then finds its object by its skin
// object name and draws from it, or draws plain when the object is absent.
#pragma once

#include <memory>
#include <string>

#include "lib/forms/CompressedStoredSkin.h"
#include "lib/forms/Graphics.h"
#include "lib/skin/Skin.h"
#include "lib/skin/SkinPictures.h"

namespace forms {

class TbsSkinData : public TComponent {
public:
    using TComponent::TComponent;
    ~TbsSkinData() override;
    const char* ClassName() const override { return "TbsSkinData"; }

    bool EnableSkinEffects = false;
    // Setting it loads the skin: EDecompressionError "compression error" when
    // it can't be inflated, EReadError when the inflated skin is damaged.
    void SetCompressedStoredSkin(TbsCompressedStoredSkin* skin);
    TbsCompressedStoredSkin* CompressedStoredSkin() const { return storedSkin_; }

    // The loaded skin, or null.
    const skin::Skin* Skin() const { return skin_.get(); }
    // The object of that exact name (letter case included); null when the
    // skin lacks it or no skin is loaded.
    const skin::SkinObject* Object(const std::string& name) const;

    // The bitmap of the object's picture field `key`; null when absent.
    HBITMAP Picture(const skin::SkinObject& object, const std::string& key) const;
    SIZE PictureSize(const skin::SkinObject& object, const std::string& key) const;
    // Draws the picture stretched into `target` with its margins (FORMAT.md);
    // false, drawing nothing, when the object has no such picture.
    bool DrawPicture(HDC dc, const skin::SkinObject& object, const std::string& key,
                     const RECT& target) const;

    // The object's font fields laid over `fallback`; the character set stays
    // the fallback's.
    static TFont Font(const skin::SkinObject& object, TFont fallback);
    // A colour field, or `fallback` when absent.
    static TColor Color(const skin::SkinObject& object, const std::string& key, TColor fallback);

private:
    TbsCompressedStoredSkin* storedSkin_ = nullptr;
    std::unique_ptr<skin::Skin> skin_;
    std::unique_ptr<skin::Pictures> pictures_;
};

} // namespace forms
