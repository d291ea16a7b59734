/*
 * Shows an owner-drawn popup menu in a skin's colours, font and highlight picture. Items are added
 * first, each recorded in items_ and in the Win32 menu at the same position; Track then shows the
 * menu and waits for a choice. Meanwhile Windows sends measure, draw and key messages to the owner
 * window, which must pass them to OwnerMessage; that finds the showing menu through g_tracked.
 */
#include "lib/skin/SkinMenu.h"

#include <cctype>

#include "lib/skin/SkinPictures.h"

namespace skin {

namespace {

PopupMenu* g_tracked = nullptr; // one popup menu shows at a time

constexpr int kTextIndent = 12;
constexpr int kShortcutGap = 24;
constexpr int kSeparatorHeight = 7;

SIZE TextSize(HFONT font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    // Must fall back to the same font as Draw, or the measured width would not fit the painted
    // text.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only sizes the rectangle and paints nothing. The "&" of an access letter is not
    // counted, as it isn't drawn either.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

PopupMenu::PopupMenu(const MenuLook& look) : look_(look), menu_(CreatePopupMenu()) {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = CreateSolidBrush(look_.background);
    SetMenuInfo(menu_, &info);
}

PopupMenu::~PopupMenu() {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    // The background brush is kept only in the menu, so its handle is fetched before the menu is
    // destroyed and deleted after. If the call fails, hbrBack stays null from the initialiser and
    // nothing is deleted.
    GetMenuInfo(menu_, &info);
    DestroyMenu(menu_);
    if (info.hbrBack)
        DeleteObject(info.hbrBack);
}

void PopupMenu::AddItem(unsigned id, const std::string& text, const std::string& shortcut,
                        bool enabled) {
    items_.push_back(Item{text, shortcut, false});
    std::string full = shortcut.empty() ? text : text + "\t" + shortcut;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA;
    info.fType = MFT_OWNERDRAW;
    info.fState = enabled ? MFS_ENABLED : MFS_DISABLED;
    info.wID = id;
    // The item's number counted from one, as the size is read after the push: the first item
    // carries 1. Measure and Draw subtract one and treat 0 as no item. An index stays valid when
    // items_ grows, where a pointer to an Item would not.
    info.dwItemData = items_.size();
    info.dwTypeData = &full[0];
    InsertMenuItemA(menu_, static_cast<UINT>(items_.size() - 1), TRUE, &info);
}

void PopupMenu::AddSeparator() {
    items_.push_back(Item{"", "", true});
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.fType = MFT_SEPARATOR | MFT_OWNERDRAW;
    info.dwItemData = items_.size();
    InsertMenuItemA(menu_, static_cast<UINT>(items_.size() - 1), TRUE, &info);
}

unsigned PopupMenu::Track(HWND owner, POINT at) {
    // Remembered and put back afterwards, so that a menu shown while another is tracking hands the
    // messages back to the outer one when it closes.
    PopupMenu* outer = g_tracked;
    g_tracked = this;
    // The owner must be the foreground window, or the menu does not close
    // when the user clicks elsewhere (TrackPopupMenu's documented remark).
    SetForegroundWindow(owner);
    // Blocks until the menu closes. With TPM_RETURNCMD the result is the chosen item's id, or 0
    // when nothing was chosen, so an item with id 0 could not be told from a cancelled menu.
    unsigned chosen = static_cast<unsigned>(TrackPopupMenu(
        menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON,
        at.x, at.y, 0, owner, nullptr));
    // The documented companion to SetForegroundWindow for menus of notification icons: without it
    // the next menu may vanish as soon as it shows.
    PostMessageA(owner, WM_NULL, 0, 0);
    g_tracked = outer;
    return chosen;
}

// True means the message was handled and result is what the window procedure should return. On
// false, result is untouched and the owner goes on with its own handling.
bool PopupMenu::OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!g_tracked)
        return false;
    switch (message) {
    case WM_MEASUREITEM: {
        auto& m = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // WM_MEASUREITEM carries no menu handle, so the control type is all that can be tested
        // here, unlike in the two cases below.
        if (m.CtlType != ODT_MENU)
            return false;
        g_tracked->Measure(m);
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu, hwndItem holds the menu's handle and not a window's.
        if (d.CtlType != ODT_MENU || reinterpret_cast<HMENU>(d.hwndItem) != g_tracked->menu_)
            return false;
        g_tracked->Draw(d);
        result = TRUE;
        return true;
    }
    case WM_MENUCHAR:
        if (reinterpret_cast<HMENU>(lParam) != g_tracked->menu_)
            return false;
        result = g_tracked->MenuChar(static_cast<char>(LOWORD(wParam)));
        return true;
    }
    return false;
}

void PopupMenu::Measure(MEASUREITEMSTRUCT& m) const {
    if (m.itemData == 0 || m.itemData > items_.size())
        return;
    const Item& item = items_[m.itemData - 1];
    if (item.separator) {
        m.itemWidth = 0;
        m.itemHeight = kSeparatorHeight;
        return;
    }
    SIZE text = TextSize(look_.font, item.text);
    SIZE shortcut = item.shortcut.empty() ? SIZE{0, 0} : TextSize(look_.font, item.shortcut);
    // A text 80 wide with a shortcut 40 wide needs 12 + 80 + 24 + 40 + 12 = 168; without a
    // shortcut the gap goes too, leaving 104.
    m.itemWidth = static_cast<UINT>(kTextIndent + text.cx +
                                    (shortcut.cx ? kShortcutGap + shortcut.cx : 0) + kTextIndent);
    m.itemHeight = static_cast<UINT>(look_.itemHeight);
}

void PopupMenu::Draw(const DRAWITEMSTRUCT& d) const {
    if (d.itemData == 0 || d.itemData > items_.size())
        return;
    const Item& item = items_[d.itemData - 1];
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    HBRUSH back = CreateSolidBrush(look_.background);
    // The whole item is repainted first, which also wipes the highlight it had while selected.
    FillRect(dc, &r, back);
    DeleteObject(back);
    if (item.separator) {
        // A line one pixel high across the middle: in an item from 0 to 7 it fills row 3, with
        // three rows on either side.
        RECT line{r.left + 4, (r.top + r.bottom) / 2, r.right - 4, (r.top + r.bottom) / 2 + 1};
        HBRUSH brush = CreateSolidBrush(look_.separator);
        FillRect(dc, &line, brush);
        DeleteObject(brush);
        return;
    }
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    const bool disabled = (d.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    // A disabled item under the pointer gets no highlight, and the colour choice below likewise
    // tests disabled before selected.
    if (selected && !disabled) {
        if (look_.selected) {
            DrawWithMargins(dc, look_.selected, look_.selectedSize, r, look_.selectedMargins);
        } else {
            HBRUSH brush = CreateSolidBrush(look_.selectedFill);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
    }
    HGDIOBJ old = SelectObject(dc, look_.font ? look_.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? look_.disabledText : selected ? look_.selectedText : look_.text);
    // Text and shortcut share this rectangle, one aligned left and the other right; the width from
    // Measure holds the gap between them.
    RECT text{r.left + kTextIndent, r.top, r.right - kTextIndent, r.bottom};
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    DrawTextA(dc, item.shortcut.c_str(), static_cast<int>(item.shortcut.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    // The device context is Windows' own and the font belongs to the look, so the earlier font
    // goes back in.
    SelectObject(dc, old);
}

// Owner-drawn items get no access-letter matching of their own: the letter
// after "&" in an enabled item's text chooses it.
LRESULT PopupMenu::MenuChar(char letter) const {
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    const int wanted = std::tolower(static_cast<unsigned char>(letter));
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::string& text = items_[i].text;
        std::size_t amp = text.find('&');
        if (amp == std::string::npos || amp + 1 >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[amp + 1])) != wanted)
            continue;
        // Disabled items are passed over and the search goes on, so a later enabled item with the
        // same letter can still be chosen. Asking by position works because items_ and the menu
        // share one order, separators included.
        if (GetMenuState(menu_, static_cast<UINT>(i), MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED))
            continue;
        // The low word is the item's position, not its id; MNC_EXECUTE makes Windows choose it and
        // close the menu.
        return MAKELRESULT(i, MNC_EXECUTE);
    }
    // No item matched: the key is discarded and the menu stays open.
    return MAKELRESULT(0, MNC_IGNORE);
}

} // namespace skin
