/*
 * Holds two lists of function pointers; running a list also empties it, so a registration isn't
 * run twice.
 */
#include "lib/forms/Finalization.h"

#include <vector>

namespace forms {

namespace {
// A static inside a function is made on first use, so other units can register during their own
// static initialisation, in whatever order.
std::vector<void (*)()>& Pending() {
    static std::vector<void (*)()> pending;
    return pending;
}
std::vector<void (*)()>& Starting() {
    static std::vector<void (*)()> starting;
    return starting;
}
} // namespace

void AddInitialization(void (*initialize)()) {
    Starting().push_back(initialize);
}

void RunInitializations() {
    std::vector<void (*)()> starting;
    starting.swap(Starting());
    for (void (*initialize)() : starting)
        initialize();
}

void AddFinalization(void (*finalize)()) {
    Pending().push_back(finalize);
}

void RunFinalizations() {
    auto& pending = Pending();
    while (!pending.empty()) {
        // Taken off before the call, so a step that throws isn't run again and one added meanwhile
        // runs next.
        void (*finalize)() = pending.back();
        pending.pop_back();
        finalize();
    }
}

} // namespace forms
