/*
 * Turns ANSI bytes into an owned BSTR by measuring first and converting second; empty text skips
 * the second conversion and gives a zero-length BSTR.
 */
#include "lib/remote/ComText.h"

namespace remote {

BString::BString(const std::string& ansi) {
    int length =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    value_ = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), value_, length);
}

BSTR* BString::Receive() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
}

} // namespace remote
