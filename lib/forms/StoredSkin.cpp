/*
 * Inflates the stored skin as soon as the holder receives it and keeps the bytes; null empties
 * them.
 */
#include "lib/forms/StoredSkin.h"

#include "lib/forms/Inflate.h"

namespace forms {

std::string TbsCompressedStoredSkin::Inflated() const { return Inflate(CompressedData); }

void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* skin) {
    storedSkin_ = skin;
    skinFile_ = skin ? skin->Inflated() : std::string();
}

}  // namespace forms
