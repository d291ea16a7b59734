// The fields' edit menu: built afresh each time it opens, from the field's
// state (undo, selection, clipboard, read-only), as a skinned popup menu, and
// its command carried out on the field.
#pragma once

#include "lib/forms/WinApi.h"
#include "lib/skin/SkinMenu.h"

namespace forms {

// Opens the menu at a screen point, in the window's menu look, and carries
// out the chosen command; the field's top-level window owns the menu while it
// shows (and draws it, as it draws its system menu).
void ShowEditMenu(HWND field, bool readOnly, POINT at, const skin::MenuLook& look);

} // namespace forms
