// Colours and fonts as the window description gives them, and their GDI
// objects. A colour is an RGB value or, with the top bit set, a system colour.
#pragma once

#include <cstdint>
#include <string>

#include "lib/forms/WinApi.h"

namespace forms {

using TColor = std::int32_t;
constexpr TColor kSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = kSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnText = kSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnShadow = kSystemColor | COLOR_BTNSHADOW;
constexpr TColor clWindow = kSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = kSystemColor | COLOR_WINDOWTEXT;

COLORREF ColorToRGB(TColor color);
// The colour named in a description ("clBtnFace"); raises EReadError otherwise.
TColor ColorFromName(const std::string& name);

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11; // negative: character height; positive: cell height
    TColor Color = clWindowText;
    bool Bold = false;
    int Charset = DEFAULT_CHARSET;

    HFONT Create() const;
};

// Owns one GDI object and deletes it.
template <class H> class GdiHolder {
public:
    explicit GdiHolder(H handle = nullptr) : handle_(handle) {}
    ~GdiHolder() { Reset(); }
    GdiHolder(const GdiHolder&) = delete;
    GdiHolder& operator=(const GdiHolder&) = delete;
    void Reset(H handle = nullptr) {
        if (handle_)
            DeleteObject(handle_);
        handle_ = handle;
    }
    H Get() const { return handle_; }

private:
    H handle_;
};

} // namespace forms
