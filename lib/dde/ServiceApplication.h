// Starting the DDE server's program when the first connect finds no one.
#pragma once

#include <string>

namespace dde {

// Starts `path` minimised without activation and returns once it first waits
// for input (or after a few seconds). The result is 32 or more when the
// program started, else an error code below 32: 2 for a missing file, 3 for a
// missing folder (the codes of WinExec, which callers of a start expect).
unsigned StartServiceApplication(const std::string& path);

} // namespace dde
