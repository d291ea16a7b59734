/*
 * Shows a small window with two text fields and a Send button, and passes both texts as one string
 * to the handler given to Create. WindowProc finds its object through forms::WindowObject and
 * turns the IDOK command into Send. Destroying the window posts the quit message that ends the
 * thread's message loop.
 */
#include "partners/manager/ClerkWindow.h"

#include "lib/forms/Exceptions.h"
#include "lib/forms/WindowObject.h"

namespace quendal {

namespace {
constexpr char kClass[] = "QuendalClerk";
constexpr int kCustomerCodeId = 101;
constexpr int kBarcodeId = 102;

std::string TextOf(HWND control) {
    // One extra character for the terminator that GetWindowTextA writes. The result is cut to the
    // count really copied, as the reported length may be larger than the text.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    const int got = GetWindowTextA(control, &text[0], static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}
} // namespace

std::string ClerkWindow::ItemText(const std::string& customerCode, const std::string& barcode) {
    // The closing null byte belongs to the item and is added by count, since a "\0" literal would
    // append nothing. Codes "12" and "34" give 9 bytes: 2 + 2 + 2 + 2 + 1.
    return customerCode + "\r\n" + barcode + "\r\n" + std::string(1, '\0');
}

bool ClerkWindow::Create(HINSTANCE instance, int showMode, SendHandler onSend) {
    onSend_ = std::move(onSend);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    // The size of the client area, which the controls are laid out for. AdjustWindowRect adds the
    // frame and moves left and top below zero, so the window size is taken as differences.
    RECT r{0, 0, 300, 90};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&r, style, FALSE);
    window_ = CreateWindowExA(0, kClass, "Quendal", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!window_)
        return false;
    ShowWindow(window_, showMode);
    return true;
}

void ClerkWindow::CreateControls() {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto make = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                    int id) {
        HWND c =
            CreateWindowExA(std::string(cls) == "EDIT" ? WS_EX_CLIENTEDGE : 0, cls, text,
                            WS_CHILD | WS_VISIBLE | style, x, y, w, h, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    // Tab order follows the order of creation: customer code, barcode, Send.
    make("STATIC", "Customer code", 0, 10, 12, 90, 20, -1);
    customerCode_ =
        make("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 105, 10, 185, 22, kCustomerCodeId);
    make("STATIC", "Barcode", 0, 10, 40, 90, 20, -1);
    barcode_ = make("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 105, 38, 185, 22, kBarcodeId);
    make("BUTTON", "Send", WS_TABSTOP | BS_DEFPUSHBUTTON, 215, 64, 75, 22, IDOK);
    SetFocus(customerCode_);
}

void ClerkWindow::Send() {
    if (onSend_)
        onSend_(ItemText(TextOf(customerCode_), TextOf(barcode_)));
}

LRESULT CALLBACK ClerkWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        auto* self =
            static_cast<ClerkWindow*>(forms::WindowObject(window, message, lParam, kClass));
        // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when no object is
        // tied to the window yet.
        if (!self)
            return DefWindowProcA(window, message, wParam, lParam);
        switch (message) {
        case WM_NCCREATE:
            // Stored here because CreateControls needs the handle while CreateWindowExA has not
            // yet returned. The break leads to DefWindowProcA, whose result lets the creation go
            // on.
            self->window_ = window;
            break;
        case WM_CREATE:
            self->CreateControls();
            return 0;
        case WM_COMMAND:
            // Enter in either field reaches us as IDOK through IsDialogMessage.
            if (LOWORD(wParam) == IDOK)
                self->Send();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
    } catch (...) {
        // An exception must not pass through the system code that called this procedure. The
        // message then gets its default handling below.
        forms::HandleCurrentException();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace quendal
