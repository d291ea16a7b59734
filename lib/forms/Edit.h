// TbsSkinEdit in its plain look: a single-line edit with an optional button
// at its right end.
//
// OnChange runs once after every change of the text. Text set by the program
// runs it at once, before the setter returns, and not at all when the new text
// equals the old byte for byte; what the user types runs it through the
// control's change notification. Enter and Esc insert nothing and make no
// sound; every key pressed reaches OnKeyDown first (Enter as 13).
#pragma once

#include <string>

#include "lib/forms/Control.h"

namespace forms {

class TbsSkinEdit : public TWinControl {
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
    std::string SkinDataName = "edit";

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;
    TKeyEvent OnKeyDown;

    HWND ButtonHandle() const { return button_; }

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    void HandleCreated() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Command(WORD code) override;

private:
    void TextChangedByUser();

    std::string text_;
    bool settingText_ = false;
    HWND button_ = nullptr;
};

} // namespace forms
