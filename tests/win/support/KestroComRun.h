// Running KestroCom.exe with a command (/regserver, /unregserver) to its end,
// as a setup program would.
#pragma once

namespace testsupport {

// Its exit code; -1 when it did not start or did not end within 15 s (it is
// then ended).
long RunKestroCom(const char* argument);

} // namespace testsupport
