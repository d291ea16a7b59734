// TApplication: the one application object. Its hidden window stands for the
// program on the task bar; it initialises COM, creates the forms from their
// descriptions, shows the main form, runs the message loop and, at the end,
// destroys the forms and uninitialises COM.
#pragma once

#include <exception>
#include <string>

#include "lib/forms/Component.h"
#include "lib/forms/Form.h"
#include "lib/forms/WinApi.h"

namespace forms {

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // CoInitialize for this thread; the result is kept for the end.
    void Initialize();

    // Makes a T, points reference at it, reads its description and makes its
    // hidden window. On failure the form is destroyed, reference emptied, and
    // the exception goes on. The first form becomes the main form.
    template <class T> void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        try {
            form->ReadDescription();
        } catch (...) {
            reference = nullptr;
            delete form;
            throw;
        }
        if (!mainForm_)
            mainForm_ = form;
    }

    // Shows the main form as the start-up show mode says, then runs the
    // message loop until the quit message.
    void Run();
    // Handles every message waiting in the queue, as the loop would, and
    // returns without waiting for more.
    void ProcessMessages();
    // Minimises the application: the form disappears, the task-bar entry
    // stays; restoring the entry brings the form back as it was.
    void Minimize(TForm& form);
    // Posts the quit message; never refuses.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The end sequence, once Run has begun: the forms destroyed, the main form
    // first, then COM uninitialised. Returns whether Run had begun.
    bool Finish();

    // The standard error box for an exception.
    void HandleException(const std::exception_ptr& error);

    HWND Handle() const { return handle_; }
    TForm* MainForm() const { return mainForm_; }
    std::string Title;
    // The show mode the launcher gave, or SW_SHOWDEFAULT.
    int StartupShowMode() const { return startupShowMode_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Restore();
    void ProcessMessage(const MSG& msg);
    bool DialogKey(const MSG& msg);

    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool comInitialized_ = false;
    bool running_ = false;
    bool finished_ = false;
    bool terminated_ = false;
    TForm* minimizedForm_ = nullptr;
    int startupShowMode_ = SW_SHOWDEFAULT;
};

extern TApplication* Application;

// The program block's frame: the class library's start (on failure the
// run-time error box, exit code 217), the block itself (an exception escaping
// it: the failed-start box, exit code 1), then the end sequence when Run had
// begun. Returns the exit code.
int RunProgram(void (*block)());

} // namespace forms
