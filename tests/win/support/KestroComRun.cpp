/*
 * Runs the program through one local Process object and folds a failed start and a timed-out wait
 * into the same -1 result.
 */
#include "tests/win/support/KestroComRun.h"

#include "tests/win/support/TestPaths.h"
#include "tools/probe/Process.h"

namespace testsupport {

long RunKestroCom(const char* argument) {
    Process process;
    if (!process.Start(testpaths::Program("KestroCom.exe"), argument))
        return -1;
    if (!process.Wait(15000)) {
        process.Terminate();
        return -1;
    }
    return static_cast<long>(process.ExitCode());
}

} // namespace testsupport
