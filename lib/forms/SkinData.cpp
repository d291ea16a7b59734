#include "lib/forms/SkinData.h"

namespace forms {

void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* skin) {
    storedSkin_ = skin;
    skinFile_ = skin ? skin->Inflated() : std::string();
}

} // namespace forms
