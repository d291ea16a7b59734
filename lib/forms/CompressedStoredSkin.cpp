/*
 * Inflates the stored skin afresh on each call, keeping no copy.
 */
#include "lib/forms/CompressedStoredSkin.h"

#include "lib/forms/Inflate.h"

namespace forms {

std::string TbsCompressedStoredSkin::Inflated() const {
    return Inflate(CompressedData);
}

} // namespace forms
