#include "lib/forms/Exceptions.h"

namespace forms {

// Not inlined, so that the return address is in the code that raised.
__attribute__((noinline)) Exception::Exception(std::string message)
    : message_(std::move(message)),
      raiseAddress_(__builtin_extract_return_addr(__builtin_return_address(0))) {}

} // namespace forms
