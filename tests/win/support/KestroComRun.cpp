#include "tests/win/support/KestroComRun.h"

#include <chrono>

#include "tests/win/support/TestPaths.h"
#include "tools/probe/Process.h"

namespace testsupport {

long RunKestroCom(const char* argument, double* ms) {
    Process process;
    auto start = std::chrono::steady_clock::now();
    if (!process.Start(testpaths::Program("KestroCom.exe"), argument))
        return -1;
    if (!process.Wait(15000)) {
        process.Terminate();
        return -1;
    }
    if (ms)
        *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    return static_cast<long>(process.ExitCode());
}

} // namespace testsupport
