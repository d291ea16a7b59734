// TForm: a top-level window built from its window description, with its
// caption, position, client size, stay-on-top and layered styles, its show
// event, keyboard navigation between its controls, and Close.
#pragma once

#include <memory>
#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/FormFrame.h"

namespace forms {

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
    using TWinControl::TWinControl;
    ~TForm() override;

    std::string Caption; // bytes in the ANSI code page
    int ClientWidth = 0, ClientHeight = 0;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    bool AlphaBlend = false;
    int AlphaBlendValue = 255;
    std::string BorderStyle = "bsSizeable";
    std::vector<std::string> BorderIcons{"biSystemMenu", "biMinimize", "biMaximize"};
    bool AutoScroll = true;
    bool KeyPreview = false;
    std::string Position = "poDesigned";
    int PixelsPerInch = 96;
    int TextHeight = 13;
    TWindowState WindowState = TWindowState::wsNormal;
    TNotifyEvent OnShow;

    // Reads the description stored under the upper-cased class name, then
    // makes the (hidden) window.
    void ReadDescription();
    // Runs the show event the first time (an exception in it goes to the
    // standard error box), then makes the window visible in its state.
    void Show();
    void Hide();
    // The close query and close event (no handlers: yes, hide), then the end
    // of the application when this is its main window.
    void Close();

    // What the description binds by name: handlers and the fields named after
    // components. The base knows none.
    virtual TNotifyEvent NotifyHandler(const std::string&) { return nullptr; }
    virtual TKeyEvent KeyHandler(const std::string&) { return nullptr; }
    virtual void BindField(const std::string&, TComponent*) {}

    void Loaded() override;
    // Scales font and layout for a screen of screenPixelsPerInch.
    void ApplyPixelsPerInch(int screenPixelsPerInch);
    void ScaleBy(int m, int d) override;

    // Tab and Shift+Tab: the next control in tab order, round the window.
    void SelectNext(TWinControl* current, bool forward);
    // The frame that draws and runs the non-client area: the plain frame with
    // the form's own border icons until a frame component configures it.
    TFormFrame& Frame();
    TWinControl* ActiveControl() const { return activeControl_; }
    void ControlFocused(TWinControl* control) { activeControl_ = control; }

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintWindow(HDC dc) override;
    RECT ClientRectForAlign() const override;

private:
    TWinControl* activeControl_ = nullptr;
    bool shown_ = false;
    std::unique_ptr<TFormFrame> frame_;
};

} // namespace forms
