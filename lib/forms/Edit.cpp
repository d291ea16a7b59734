#include "lib/forms/Edit.h"

#include <commctrl.h>

namespace forms {

namespace {
constexpr int kButtonId = 1;

// The button never keeps the keyboard focus: the press hands it on to the
// field at once, and the click follows on the release, so what the clerk
// types next goes to the field.
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
    if (message == WM_SETFOCUS) {
        SetFocus(GetParent(button));
        return 0;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

TShiftState CurrentShift() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    return shift;
}
} // namespace

TbsSkinEdit::TbsSkinEdit(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    ParentFont = false;
}

HWND TbsSkinEdit::CreateWindowHandle(HWND parentWindow) {
    DWORD style = ChildStyle() | ES_AUTOHSCROLL | (ReadOnly ? ES_READONLY : 0);
    HWND window =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", text_.c_str(), style, Left, Top, Width, Height,
                        parentWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window)
        Subclass(window);
    return window;
}

void TbsSkinEdit::HandleCreated() {
    if (MaxLength > 0)
        SendMessageA(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(MaxLength), 0);
    if (!ButtonMode)
        return;
    RECT client;
    GetClientRect(Handle(), &client);
    int side = client.bottom;
    button_ = CreateWindowExA(
        0, "BUTTON", "...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, client.right - side, 0, side,
        side, Handle(), reinterpret_cast<HMENU>(kButtonId), GetModuleHandleA(nullptr), nullptr);
    SetWindowSubclass(button_, &ButtonProc, 0, 0);
    SendMessageA(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, side + 1));
}

void TbsSkinEdit::SetText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    if (HandleAllocated()) {
        settingText_ = true;
        SetWindowTextA(Handle(), text.c_str());
        settingText_ = false;
    }
    // Outside the window procedures, so that what the handler raises goes
    // back to whoever set the text.
    if (OnChange)
        OnChange(this);
}

bool TbsSkinEdit::Command(WORD code) {
    if (code == EN_CHANGE && !settingText_)
        TextChangedByUser();
    return code == EN_CHANGE;
}

void TbsSkinEdit::TextChangedByUser() {
    std::string now = WindowText(Handle());
    if (now == text_)
        return;
    text_ = now;
    if (OnChange)
        OnChange(this);
}

LRESULT TbsSkinEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (OnKeyDown) {
            auto key = static_cast<std::uint16_t>(wParam);
            OnKeyDown(this, key, CurrentShift());
            if (key == 0)
                return 0;
            wParam = key;
        }
        break;
    case WM_CHAR:
        // A single-line edit would beep on these.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_SETFOCUS: {
        LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        // Handed on by its own button, the field keeps its selection as it was.
        const bool fromOwnButton = button_ && reinterpret_cast<HWND>(wParam) == button_;
        if (AutoSelect && !fromOwnButton)
            SendMessageA(Handle(), EM_SETSEL, 0, -1);
        return result;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED &&
            reinterpret_cast<HWND>(lParam) == button_) {
            if (OnButtonClick)
                OnButtonClick(this);
            return 0;
        }
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

} // namespace forms
