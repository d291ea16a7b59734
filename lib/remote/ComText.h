// Texts across the COM boundary: our texts are bytes in the user's ANSI code
// page, COM speaks UTF-16 BSTRs. One conversion each way, and holders for
// BSTRs and VARIANTs.
#pragma once

#include "lib/forms/AnsiText.h"
#include "lib/forms/WinApi.h"

#include <ole2.h>

#include <string>

namespace remote {

// Owns one BSTR; frees it when it goes.
class BString {
public:
    BString() = default;
    explicit BString(const std::string& ansi); // converted from the ANSI code page
    ~BString() { SysFreeString(value_); }
    BString(const BString&) = delete;
    BString& operator=(const BString&) = delete;

    BSTR Get() const { return value_; }
    BSTR* Receive(); // frees the current value; for [out] BSTR parameters

private:
    BSTR value_ = nullptr;
};

// Owns one VARIANT; clears it when it goes.
class Variant {
public:
    Variant() { VariantInit(&value_); }
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* operator&() { return &value_; }
    const VARIANT& operator*() const { return value_; }

private:
    VARIANT value_;
};

// UTF-16 to the ANSI code page, as the class library converts it.
using forms::AnsiText;
inline std::string AnsiText(BSTR text) {
    return AnsiText(text, SysStringLen(text));
}

} // namespace remote
