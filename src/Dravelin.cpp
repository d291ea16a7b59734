// The program block: initialise the application, create the window from its
// description, run; the class library's frame does the rest (boxes, exit codes).
#include "lib/forms/Application.h"
#include "src/FrmDravelin.h"

using forms::Application;

namespace {

void ProgramBlock() {
    Application->Initialize();
    Application->CreateForm(FormDravelin);
    Application->Run();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return forms::RunProgram(&ProgramBlock);
}
