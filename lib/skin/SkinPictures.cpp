/*
 * Turns BMP files from a skin's archive into GDI bitmaps and paints them, either cut into nine
 * parts by margins or blended with one opacity. Pictures keeps one entry per file name and answers
 * both the bitmap and its size from it, so a file is decoded at most once. The drawing functions
 * keep nothing between calls: they select the bitmap into a BitmapDc for the length of the draw
 * and leave its ownership with Pictures, which deletes it at the end.
 */
#include "lib/skin/SkinPictures.h"

#include <algorithm>
#include <cstring>

namespace skin {

namespace {

// GDI decodes the rows; this only checks that the file holds what its
// headers promise, since CreateDIBitmap trusts them.
HBITMAP DecodeBmp(const std::string& file, SIZE& size) {
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER info;
    if (file.size() < sizeof fileHeader + sizeof info)
        return nullptr;
    std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
    std::memcpy(&info, file.data() + sizeof fileHeader, sizeof info);
    if (fileHeader.bfType != 0x4D42 || info.biSize < sizeof info || info.biCompression != BI_RGB ||
        (info.biBitCount != 24 && info.biBitCount != 32) || info.biWidth <= 0 ||
        info.biHeight == 0 || info.biWidth > 4096 || std::abs(info.biHeight) > 4096)
        return nullptr;
    // BMP rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4, so 16
    // bytes instead of 15.
    const std::size_t stride =
        ((static_cast<std::size_t>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(std::abs(info.biHeight));
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (fileHeader.bfOffBits > file.size() || file.size() - fileHeader.bfOffBits < bytes)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(
        screen, &info, CBM_INIT, file.data() + fileHeader.bfOffBits,
        reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof fileHeader), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    size = SIZE{info.biWidth, std::abs(info.biHeight)};
    return bitmap;
}

// A memory device context with a bitmap selected, for the length of a draw.
class BitmapDc {
public:
    BitmapDc(HDC compatible, HBITMAP bitmap)
        : dc_(CreateCompatibleDC(compatible)), old_(SelectObject(dc_, bitmap)) {}
    ~BitmapDc() {
        // GDI lets a bitmap be selected into one device context at a time, so it is released here
        // for the next draw.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Margins that fit `length`: shrunk in proportion when they would overlap.
void FitMargins(int& first, int& second, int length) {
    if (first + second <= length)
        return;
    // Margins 10 and 30 in a length of 20 become 5 and 15; the second takes the rounding rest, so
    // the sum is exact.
    int total = first + second;
    first = total ? first * length / total : 0;
    second = length - first;
}

} // namespace

Pictures::~Pictures() {
    for (auto& [name, entry] : entries_)
        if (entry.bitmap)
            DeleteObject(entry.bitmap);
}

const Pictures::Entry& Pictures::Load(const std::string& file) {
    auto it = entries_.find(file);
    if (it != entries_.end())
        return it->second;
    Entry entry;
    if (const std::string* data = skin_.File(file))
        entry.bitmap = DecodeBmp(*data, entry.size);
    // DecodeBmp sets the size even when GDI gives no bitmap. The failed entry is cached too, and
    // the file is not tried again.
    if (!entry.bitmap)
        entry.size = SIZE{0, 0};
    return entries_.emplace(file, entry).first->second;
}

HBITMAP Pictures::Get(const std::string& file) {
    return Load(file).bitmap;
}

SIZE Pictures::Size(const std::string& file) {
    return Load(file).size;
}

void DrawWithMargins(HDC dc, HBITMAP bitmap, SIZE size, const RECT& target, const Sides& margins) {
    if (!bitmap)
        return;
    BitmapDc source(dc, bitmap);
    const int width = target.right - target.left, height = target.bottom - target.top;
    // Target margins: as the skin says, shrunk where the target is small.
    int l = margins.left, r = margins.right, t = margins.top, b = margins.bottom;
    FitMargins(l, r, width);
    FitMargins(t, b, height);
    // The source is cut at the skin's own margins, the target at the fitted ones. A picture 30
    // wide with margins of 10, drawn 50 wide, stretches its middle 10 to 30.
    const int xs[] = {0, margins.left, size.cx - margins.right, size.cx};
    const int ys[] = {0, margins.top, size.cy - margins.bottom, size.cy};
    const int xd[] = {target.left, target.left + l, target.right - r, target.right};
    const int yd[] = {target.top, target.top + t, target.bottom - b, target.bottom};
    SetStretchBltMode(dc, COLORONCOLOR);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int dw = xd[col + 1] - xd[col], dh = yd[row + 1] - yd[row];
            const int sw = xs[col + 1] - xs[col], sh = ys[row + 1] - ys[row];
            // Parts without an area are skipped; StretchBlt would mirror a part whose width or
            // height came out negative.
            if (dw > 0 && dh > 0 && sw > 0 && sh > 0)
                StretchBlt(dc, xd[col], yd[row], dw, dh, source.Get(), xs[col], ys[row], sw, sh,
                           SRCCOPY);
        }
}

void DrawBlended(HDC dc, HBITMAP bitmap, SIZE size, POINT at, int alpha) {
    if (!bitmap)
        return;
    BitmapDc source(dc, bitmap);
    // With the last field 0, a 32-bit picture's fourth byte plays no part.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), 0};
    AlphaBlend(dc, at.x, at.y, size.cx, size.cy, source.Get(), 0, 0, size.cx, size.cy, blend);
}

} // namespace skin
