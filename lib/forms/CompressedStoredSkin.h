// TbsCompressedStoredSkin: the window's skin kept in its description as one
// zlib stream, inflated when the skin holder takes it.
#pragma once

#include <string>

#include "lib/forms/Component.h"

namespace forms {

class TbsCompressedStoredSkin : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TbsCompressedStoredSkin"; }

    std::string FileName;       // what the skin was made from; nothing reads it
    std::string CompressedData; // one zlib stream

    // Raises EDecompressionError "compression error" on damaged data.
    std::string Inflated() const;
};

} // namespace forms
