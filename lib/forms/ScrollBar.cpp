#include "lib/forms/ScrollBar.h"

namespace forms {

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
}

HWND TbsSkinScrollBar::CreateWindowHandle(HWND parentWindow) {
    DWORD style = ChildStyle() | (Kind == TScrollBarKind::sbVertical ? SBS_VERT : SBS_HORZ);
    HWND window = CreateWindowExA(0, "SCROLLBAR", "", style, Left, Top, Width, Height, parentWindow,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window)
        Subclass(window);
    return window;
}

void TbsSkinScrollBar::HandleCreated() {
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    Min,
                    Max,
                    static_cast<UINT>(PageSize),
                    Position,
                    0};
    SetScrollInfo(Handle(), SB_CTL, &info, FALSE);
}

} // namespace forms
