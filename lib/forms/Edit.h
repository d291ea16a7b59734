// TbsSkinEdit: a real single-line EDIT control, its border and the optional
// button at its right end drawn in its non-client area from the skin's object
// ("edit", "buttonedit"), or plain (a sunken edge, a square button) without it.
// The text ends where the button begins.
//
// OnChange runs once after every change of the text. Text set by the program
// runs it at once, before the setter returns, and not at all when the new text
// equals the old byte for byte; what the user types runs it through the
// control's change notification. Enter and Esc insert nothing and make no
// sound; every key pressed reaches OnKeyDown first (Enter as 13).
//
// The button never takes the focus: pressing the left button on it draws it
// pressed, releasing it over the button gives the field the focus when it
// lacks it and then runs OnButtonClick; a release elsewhere runs nothing.
// The right button, the context-menu key and Shift+F10 open the edit menu.
#pragma once

#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/SkinLook.h"

namespace forms {

class TbsSkinEdit : public TWinControl, public TSkinLook {
public:
    explicit TbsSkinEdit(TComponent* owner);
    const char* ClassName() const override { return "TbsSkinEdit"; }

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);

    bool ButtonMode = false;
    bool ReadOnly = false;
    int MaxLength = 0;
    bool AutoSelect = true;
    TFont DefaultFont;
    bool UseSkinFont = true;
    int DefaultHeight = 20;

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;
    TKeyEvent OnKeyDown;

    // The button's place in the field's window coordinates; empty without
    // ButtonMode.
    RECT ButtonRect() const;
    bool ButtonDrawnPressed() const { return buttonHeld_ && buttonUnderMouse_; }

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void HandleCreated() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Command(WORD code) override;
    HBRUSH ControlColors(HDC dc) override;
    TFont ShownFont() const override;

private:
    void TextChangedByUser();
    // Insets of the text area from the window's sides.
    RECT TextInsets() const;
    bool OverButton(POINT screen) const;
    void PaintFrame();
    void PaintButton(HDC dc, const RECT& button) const;
    void RedrawButton(bool held, bool underMouse, bool hover);
    void ButtonReleased(POINT screen);
    void OpenEditMenu(LPARAM at);

    std::string text_;
    bool settingText_ = false;
    bool buttonHeld_ = false, buttonUnderMouse_ = false, buttonHover_ = false;
    GdiHolder<HBRUSH> background_;
};

} // namespace forms
