// Inflating a zlib stream, as the stored skin keeps its content.
#pragma once

#include <string>

namespace forms {

// The whole stream inflated. Raises EDecompressionError "compression error"
// when the data is not one complete, intact zlib stream.
std::string Inflate(const std::string& compressed);

} // namespace forms
