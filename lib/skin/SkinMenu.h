// Popup menus drawn by us: a real HMENU of owner-drawn items, shown with
// TrackPopupMenu, so that access letters, the keyboard and other programs'
// GetMenuString keep working (each item keeps its text, with the shortcut
// after a tab). The owner window passes WM_MEASUREITEM, WM_DRAWITEM and
// WM_MENUCHAR to OwnerMessage while the menu is open.
#pragma once

#include <string>
#include <vector>

#include "lib/skin/Skin.h"
#include "lib/skin/SkinWin.h"

namespace skin {

struct MenuLook {
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    COLORREF disabledText = RGB(128, 128, 128);
    COLORREF selectedText = RGB(0, 0, 0);
    COLORREF selectedFill = RGB(200, 215, 230); // where there is no selected picture
    COLORREF separator = RGB(200, 200, 200);
    HFONT font = nullptr; // not owned; kept alive while the menu shows
    int itemHeight = 20;
    HBITMAP selected = nullptr; // not owned
    SIZE selectedSize{0, 0};
    Sides selectedMargins;
};

class PopupMenu {
public:
    explicit PopupMenu(const MenuLook& look);
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void AddItem(unsigned id, const std::string& text, const std::string& shortcut = "",
                 bool enabled = true);
    void AddSeparator();
    HMENU Handle() const { return menu_; }

    // Shows the menu with its top-left corner at a screen point and waits for
    // the choice: the chosen item's id, or 0 when the menu closed without one.
    unsigned Track(HWND owner, POINT screen);

    // The owner's messages for the menu being shown; true when handled.
    static bool OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct Item {
        std::string text, shortcut;
        bool separator = false;
    };
    void Measure(MEASUREITEMSTRUCT& m) const;
    void Draw(const DRAWITEMSTRUCT& d) const;
    LRESULT MenuChar(char letter) const;

    MenuLook look_;
    HMENU menu_;
    std::vector<Item> items_; // by position; the items' data is the index + 1
};

} // namespace skin
