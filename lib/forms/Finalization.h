// The class library's end steps for machinery that lives as long as the
// process (the DDE client instance, for one): registered when it starts, run
// by the application's end sequence after the forms are gone and before COM is
// uninitialised, the last registered first. Each runs once.
#pragma once

namespace forms {

void AddFinalization(void (*finalize)());
void RunFinalizations();

}  // namespace forms
