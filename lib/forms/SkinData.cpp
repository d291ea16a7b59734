/*
 * Loads a skin from its stored, compressed form and answers the drawing code's questions about it.
 * SetCompressedStoredSkin must succeed before lookups find anything; until then Object gives null,
 * and the picture methods give a null bitmap or a zero size. Font and Color are static and need no
 * loaded skin, only an object and a fallback.
 */
#include "lib/forms/SkinData.h"

#include "lib/forms/Exceptions.h"

namespace forms {

TbsSkinData::~TbsSkinData() = default;

void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* stored) {
    // The pictures are built on *skin_, so they go before it. With both cleared first, a load that
    // throws leaves no skin behind, though storedSkin_ already holds the new reference.
    pictures_.reset();
    skin_.reset();
    storedSkin_ = stored;
    if (!stored)
        return;
    try {
        skin_ = std::make_unique<skin::Skin>(skin::Skin::FromArchive(stored->Inflated()));
    } catch (const skin::SkinError& e) {
        throw EReadError(e.what());
    }
    pictures_ = std::make_unique<skin::Pictures>(*skin_);
}

const skin::SkinObject* TbsSkinData::Object(const std::string& name) const {
    return skin_ ? skin_->Find(name) : nullptr;
}

HBITMAP TbsSkinData::Picture(const skin::SkinObject& object, const std::string& key) const {
    const std::string file = object.Text(key);
    return pictures_ && !file.empty() ? pictures_->Get(file) : nullptr;
}

SIZE TbsSkinData::PictureSize(const skin::SkinObject& object, const std::string& key) const {
    const std::string file = object.Text(key);
    return pictures_ && !file.empty() ? pictures_->Size(file) : SIZE{0, 0};
}

bool TbsSkinData::DrawPicture(HDC dc, const skin::SkinObject& object, const std::string& key,
                              const RECT& target) const {
    HBITMAP bitmap = Picture(object, key);
    if (!bitmap)
        return false;
    skin::DrawWithMargins(dc, bitmap, PictureSize(object, key), target, object.MarginsOf(key));
    return true;
}

TFont TbsSkinData::Font(const skin::SkinObject& object, TFont fallback) {
    const skin::FontSpec font = object.Font();
    if (!font.name.empty())
        fallback.Name = font.name;
    if (font.height)
        fallback.Height = *font.height;
    // Bold has no "absent" value of its own, so the raw field is checked; otherwise a skin without
    // "fontstyle" would clear the fallback's bold.
    if (object.Value("fontstyle"))
        fallback.Bold = font.bold;
    if (font.colour)
        fallback.Color = RGB(font.colour->r, font.colour->g, font.colour->b);
    return fallback;
}

TColor TbsSkinData::Color(const skin::SkinObject& object, const std::string& key, TColor fallback) {
    auto c = object.ColourOf(key);
    return c ? static_cast<TColor>(RGB(c->r, c->g, c->b)) : fallback;
}

} // namespace forms
