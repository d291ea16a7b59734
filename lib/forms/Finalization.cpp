#include "lib/forms/Finalization.h"

#include <vector>

namespace forms {

namespace {
std::vector<void (*)()>& Pending() {
    static std::vector<void (*)()> pending;
    return pending;
}
}  // namespace

void AddFinalization(void (*finalize)()) { Pending().push_back(finalize); }

void RunFinalizations() {
    auto& pending = Pending();
    while (!pending.empty()) {
        void (*finalize)() = pending.back();
        pending.pop_back();
        finalize();
    }
}

}  // namespace forms
