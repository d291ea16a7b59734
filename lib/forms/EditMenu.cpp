/*
 * Reads the selection, length, undo state and clipboard once, greys the commands that can't apply,
 * tracks the menu until it closes, then sends the matching edit message to the field. The field
 * does the editing itself, so its own undo and change notification cover these commands too.
 */
#include "lib/forms/EditMenu.h"

namespace forms {

namespace {

// Numbered from 1, so that no item shares the zero of a menu closed without a choice.
enum Command : unsigned { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

} // namespace

void ShowEditMenu(HWND field, bool readOnly, POINT at, const skin::MenuLook& look) {
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const bool selected = start != end;
    const auto length = static_cast<DWORD>(GetWindowTextLengthA(field));
    // An empty field gives 0, 0 and length 0, so it counts as wholly selected and Select All is
    // greyed.
    const bool allSelected = start == 0 && end >= length;
    const bool canUndo = SendMessageA(field, EM_CANUNDO, 0, 0) != 0;
    const bool clipboardText = IsClipboardFormatAvailable(CF_TEXT) != FALSE;

    skin::PopupMenu menu(look);
    menu.AddItem(kUndo, "Undo", "", canUndo);
    menu.AddSeparator();
    menu.AddItem(kCut, "Cut", "", selected && !readOnly);
    menu.AddItem(kCopy, "Copy", "", selected);
    menu.AddItem(kPaste, "Paste", "", clipboardText && !readOnly);
    menu.AddItem(kDelete, "Delete", "", selected && !readOnly);
    menu.AddSeparator();
    menu.AddItem(kSelectAll, "Select All", "", !allSelected);

    switch (menu.Track(GetAncestor(field, GA_ROOT), at)) {
    case kUndo:
        SendMessageA(field, EM_UNDO, 0, 0);
        break;
    case kCut:
        SendMessageA(field, WM_CUT, 0, 0);
        break;
    case kCopy:
        SendMessageA(field, WM_COPY, 0, 0);
        break;
    case kPaste:
        SendMessageA(field, WM_PASTE, 0, 0);
        break;
    case kDelete:
        SendMessageA(field, WM_CLEAR, 0, 0);
        break;
    case kSelectAll:
        SendMessageA(field, EM_SETSEL, 0, -1);
        break;
    }
}

} // namespace forms
