#include "lib/forms/Panel.h"

namespace forms {

HWND TbsSkinPanel::CreateWindowHandle(HWND parentWindow) {
    return CreateWindowExA(0, OwnWindowClass(0, LoadCursor(nullptr, IDC_ARROW)), "",
                           ChildStyle() | WS_CLIPCHILDREN, Left, Top, Width, Height, parentWindow,
                           nullptr, GetModuleHandleA(nullptr), this);
}

void TbsSkinPanel::PaintWindow(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    if (const skin::SkinObject* object = SkinObject())
        if (SkinData->DrawPicture(dc, *object, "picture", r))
            return;
    FillClient(dc);
    if (BorderStyle == "bvRaised")
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    else if (BorderStyle == "bvLowered")
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

// The edge takes one pixel on every side, skinned or not: the skin's panel
// has no caption area.
RECT TbsSkinPanel::ClientRectForAlign() const {
    RECT r = TWinControl::ClientRectForAlign();
    if (BorderStyle != "bvNone")
        InflateRect(&r, -1, -1);
    return r;
}

} // namespace forms
