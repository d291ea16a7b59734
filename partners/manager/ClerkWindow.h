// Quendal's own small window, as a counter clerk uses it: a customer code
// field, a barcode field and "Send" (Enter sends too), which sets the item.
#pragma once

#include "lib/forms/WinApi.h"

#include <functional>
#include <string>

namespace quendal {

class ClerkWindow {
public:
    using SendHandler = std::function<void(const std::string& itemText)>;

    // Creates the window and shows it with `showMode` (normal or minimised,
    // as Quendal was launched).
    bool Create(HINSTANCE instance, int showMode, SendHandler onSend);
    HWND Handle() const { return window_; }

    // The item's text for a customer code and a barcode: two lines ended by
    // CR LF, then a NUL.
    static std::string ItemText(const std::string& customerCode, const std::string& barcode);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Send();

    HWND window_ = nullptr;
    HWND customerCode_ = nullptr;
    HWND barcode_ = nullptr;
    SendHandler onSend_;
};

} // namespace quendal
