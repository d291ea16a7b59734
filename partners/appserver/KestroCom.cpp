// KestroCom.exe: the application server that the window reaches over COM, a
// local server of the class {7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}
// ("Morvik.KestroCom") with the IAppServer interface and the providers
// "DataSetProvider3" and "DataSetProvider2" on an embedded SQLite database.
//
//   KestroCom.exe /regserver     registers the class, ProgID and type library; exit 0
//   KestroCom.exe /unregserver   removes them; exit 0 (also when nothing was registered)
//   KestroCom.exe -Embedding     how COM starts it: serves until the last object goes
// Both registration switches are silent; a failure gives exit code 1, an unknown
// argument 2.
//
// Environment variables (read once at start; COM starts the server from the
// activating client, so it inherits the client's environment):
//   KESTROCOM_DATABASE   the database file; default KestroCom.db beside the exe.
//                        A file without tables gets the demo schema and data.
//   KESTROCOM_LOG        a file that receives one line per call (UTF-8, appended);
//                        no log without it. Format in RequestLog.h.
//   KESTROCOM_FAULT      for tests, the answer of every AS_GetRecords call:
//                          null       VT_NULL instead of the packet
//                          short      the packet's first 20 bytes
//                          malformed  the packet without its last byte
//                          noreset    the packet with the NO_RESET_CALL property
//                        any other value makes every call fail with a message naming it.
//   KESTROCOM_DELAY_MS   for tests, every call waits this long before it answers.
#include "lib/forms/WinApi.h"

#include <ole2.h>

#include "partners/appserver/Registration.h"
#include "partners/appserver/ServerLifetime.h"

#include <cctype>
#include <string>

namespace {

// The first argument in lower case, without its leading '/' or '-'.
std::string Switch(const char* commandLine) {
    std::string word;
    const char* p = commandLine ? commandLine : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '/' || *p == '-')
        ++p;
    for (; *p && *p != ' ' && *p != '\t'; ++p)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return word;
}

int Registration(HRESULT (*action)()) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    HRESULT hr = action();
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    const std::string command = Switch(commandLine);
    if (command == "regserver")
        return Registration(kestrocom::RegisterServer);
    if (command == "unregserver")
        return Registration(kestrocom::UnregisterServer);
    if (command == "embedding" || command.empty())
        return kestrocom::RunServer();
    return 2;
}
