#include "lib/forms/PlainFrame.h"

#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/Graphics.h"

namespace forms::plainframe {

SIZE OuterSize(int clientWidth, int clientHeight) {
    return SIZE{clientWidth + 2 * kBorder, clientHeight + 2 * kBorder + kCaptionHeight};
}

void CalcClientRect(RECT& r) {
    r.left += kBorder;
    r.right -= kBorder;
    r.top += kBorder + kCaptionHeight;
    r.bottom -= kBorder;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

LRESULT HitTest(HWND window, LPARAM screenPoint) {
    RECT w;
    GetWindowRect(window, &w);
    POINT p{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    if (!PtInRect(&w, p))
        return HTNOWHERE;
    RECT caption{w.left + kBorder, w.top + kBorder, w.right - kBorder,
                 w.top + kBorder + kCaptionHeight};
    if (PtInRect(&caption, p))
        return HTCAPTION;
    RECT client = w;
    CalcClientRect(client);
    return PtInRect(&client, p) ? HTCLIENT : HTBORDER;
}

void Paint(HWND window, bool active) {
    HDC dc = GetWindowDC(window);
    RECT w;
    GetWindowRect(window, &w);
    RECT r{0, 0, w.right - w.left, w.bottom - w.top};
    RECT client = r;
    CalcClientRect(client);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);

    RECT caption{kBorder + 4, kBorder, r.right - kBorder - 4, kBorder + kCaptionHeight};
    TFont font;
    font.Name = "Arial";
    font.Height = 14;
    font.Bold = true;
    font.Color = active ? clBtnText : clBtnShadow;
    GdiHolder<HFONT> handle(font.Create());
    HGDIOBJ old = SelectObject(dc, handle.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(font.Color));
    const std::string text = WindowText(window);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &caption,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

} // namespace forms::plainframe
