// The class library's start and end steps for machinery that lives as long as
// the process (the DDE client instance, for one). A start step is registered
// by its unit while the process starts and run by the class library's start
// (RunProgram), before the program block, in registration order; one that
// raises ends the program with the run-time error box. An end step is
// registered when its machinery starts and run by the application's end
// sequence after the forms are gone and before COM is uninitialised, the last
// registered first. Each runs once.
#pragma once

namespace forms {

void AddInitialization(void (*initialize)());
void RunInitializations();

void AddFinalization(void (*finalize)());
void RunFinalizations();

} // namespace forms
