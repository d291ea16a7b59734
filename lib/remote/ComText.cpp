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

std::string AnsiText(const wchar_t* text, size_t length) {
    if (text == nullptr || length == 0)
        return std::string();
    int wideLength = static_cast<int>(length);
    int size = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, wideLength, result.data(), size, nullptr, nullptr);
    return result;
}

} // namespace remote
