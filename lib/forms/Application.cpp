/*
 * Carries a windowed program from start to end: an application window behind the task-bar entry,
 * the message loop and an ordered teardown. RunProgram makes the application, runs the program's
 * block, then calls Finish and deletes the object. Messages taken by Run or ProcessMessages pass
 * DialogKey before they are dispatched, and those for the application window go through WindowProc
 * to HandleMessage. Exceptions caught on the way end in HandleException, which shows a box over
 * the main form if that is visible.
 */
#include "lib/forms/Application.h"

#include "lib/forms/Finalization.h"

#include <commctrl.h>
#include <objbase.h>

#include "lib/forms/ErrorBoxes.h"
#include "lib/forms/ErrorTexts.h"
#include "lib/forms/Exceptions.h"

namespace forms {

TApplication* Application = nullptr;

namespace {
constexpr const char* kWindowClass = "TApplication";

int ReadStartupShowMode() {
    STARTUPINFOA info{};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    // wShowWindow has a meaning only when the flag is set.
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : SW_SHOWDEFAULT;
}

void HandleWithApplication(const std::exception_ptr& error) {
    if (Application)
        Application->HandleException(error);
}
} // namespace

TApplication::TApplication() : startupShowMode_(ReadStartupShowMode()) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    Title = ApplicationTitle(path);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    // The window has no size and sits at the middle of the screen.
    handle_ = CreateWindowExA(0, kWindowClass, Title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              x, y, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!handle_)
        throw Exception("Cannot create the application window");
    // Messages sent during creation come before this pointer is stored, so WindowProc gives them
    // default handling.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Published only once the window exists, so a constructor that throws leaves no dangling
    // global or handler.
    Application = this;
    SetExceptionHandler(&HandleWithApplication);
}

TApplication::~TApplication() {
    if (Application == this) {
        Application = nullptr;
        SetExceptionHandler(nullptr);
    }
    // Cleared before DestroyWindow, whose messages still reach HandleMessage.
    mainForm_ = nullptr;
    if (handle_)
        DestroyWindow(handle_);
}

void TApplication::Initialize() {
    // S_FALSE, for COM already initialised on this thread, counts as success too and needs its own
    // CoUninitialize.
    comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception_ptr& error) {
    HWND owner = mainForm_ && IsWindowVisible(mainForm_->Handle()) ? mainForm_->Handle() : handle_;
    ShowErrorBox(owner, Title, error);
}

void TApplication::Run() {
    running_ = true;
    if (mainForm_) {
        // Only these two start modes override the form's own WindowState.
        if (startupShowMode_ == SW_SHOWMAXIMIZED)
            mainForm_->WindowState = TWindowState::wsMaximized;
        else if (startupShowMode_ == SW_SHOWMINNOACTIVE)
            mainForm_->WindowState = TWindowState::wsMinimized;
        if (mainForm_->WindowState == TWindowState::wsMinimized) {
            // Only the task-bar entry shows; the form waits for the restore.
            ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        } else {
            // SW_SHOWNA shows the entry without activating it, which leaves activation to the
            // form.
            ShowWindow(handle_, SW_SHOWNA);
            mainForm_->Show();
        }
    }
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        ProcessMessage(msg);
    terminated_ = true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        ProcessMessage(msg);
    }
}

void TApplication::ProcessMessage(const MSG& msg) {
    if (DialogKey(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Tab and Shift+Tab move between the controls of a form in tab order.
bool TApplication::DialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB)
        return false;
    TWinControl* control = TWinControl::FromHandle(msg.hwnd);
    TForm* form = control ? control->ParentForm() : nullptr;
    if (!form)
        return false;
    try {
        // GetKeyState is negative while the key is down, so plain Tab passes true (forward) and
        // Shift+Tab false.
        form->SelectNext(control, GetKeyState(VK_SHIFT) >= 0);
    } catch (...) {
        // This runs from the message loop, outside WindowProc's catch, so an exception let through
        // would leave Run.
        HandleException(std::current_exception());
    }
    return true;
}

void TApplication::Minimize(TForm& form) {
    if (form.HandleAllocated())
        ShowWindow(form.Handle(), SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
    minimizedForm_ = &form;
}

// The task-bar entry restored: after a minimised start the main form shows
// for the first time; after Minimize the form comes back as it was.
void TApplication::Restore() {
    if (mainForm_ && mainForm_->WindowState == TWindowState::wsMinimized) {
        // Set to normal before Show, so that the next restore takes the branch for a form hidden
        // by Minimize.
        mainForm_->WindowState = TWindowState::wsNormal;
        mainForm_->Show();
    } else if (minimizedForm_ && minimizedForm_->HandleAllocated()) {
        ShowWindow(minimizedForm_->Handle(), SW_SHOW);
        SetForegroundWindow(minimizedForm_->Handle());
    }
    minimizedForm_ = nullptr;
}

bool TApplication::Finish() {
    if (!running_ || finished_)
        return false;
    // Set before the teardown, so a second call made during it returns false at once.
    finished_ = true;
    ShowOwnedPopups(handle_, FALSE);
    delete mainForm_; // the main form first, then any others, the last made first
    mainForm_ = nullptr;
    // Each delete must take its component out of Components(), or the loop would delete it again.
    while (!Components().empty())
        delete Components().back();
    RunFinalizations(); // the DDE machinery ends after the window, before COM
    if (comInitialized_)
        CoUninitialize();
    comInitialized_ = false;
    return true;
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The task-bar entry's close: the main form closes as by its own close.
        if (mainForm_)
            mainForm_->Close();
        else
            Terminate();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself: 0xF122 masked gives 0xF120, which is
        // SC_RESTORE.
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            // The default handling restores the entry first; only then does Restore show the form.
            LRESULT result = DefWindowProcA(handle_, message, wParam, lParam);
            Restore();
            return result;
        }
        break;
    case WM_QUERYENDSESSION:
        // This only agrees to the session's end; the teardown waits for WM_ENDSESSION with a
        // nonzero wParam.
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            // Log-off or shut-down goes ahead: end here, without the loop.
            Finish();
            ExitProcess(0);
        }
        return 0;
    }
    return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!app)
        return DefWindowProcA(window, message, wParam, lParam);
    try {
        return app->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // No exception may unwind through the system's frames that called this procedure.
        HandleCurrentException();
        return 0;
    }
}

int RunProgram(void (*block)()) {
    TApplication* application = nullptr;
    try {
        application = new TApplication;
    } catch (...) {
        const void* address = nullptr;
        try {
            // Rethrown to learn its type: only an Exception carries a raise address, and for
            // others address stays null.
            throw;
        } catch (const Exception& e) {
            address = e.RaiseAddress();
        } catch (...) {
        }
        ShowRuntimeErrorBox(217, address);
        return 217;
    }
    int exitCode = 0;
    try {
        block();
    } catch (...) {
        ShowFailedStartBox(std::current_exception());
        exitCode = 1;
    }
    try {
        // Called after a failed block too. If Run was never entered it returns false, and the
        // delete below still destroys the window.
        application->Finish();
    } catch (...) {
        ShowFailedStartBox(std::current_exception());
        exitCode = 1;
    }
    delete application;
    return exitCode;
}

} // namespace forms
