// The class library's start when DDEML cannot be initialised: the platform's
// DdeInitializeA is replaced, in this executable's import table, by one that
// fails as DDEML does; the program code is the program's own. The start ends
// with the run-time error box and code 217, and the program block never runs.
#include <gtest/gtest.h>

#include "lib/forms/WinApi.h"

#include <cstring>
#include <string>

#include "lib/dde/DdeMachinery.h"
#include "lib/forms/Application.h"
#include "tests/win/support/BoxWatcher.h"

namespace {

UINT WINAPI FailingDdeInitialize(LPDWORD instance, PFNCALLBACK, DWORD, DWORD) {
    *instance = 0;
    return DMLERR_SYS_ERROR;
}

// Points this executable's import of `function` from `dll` at `replacement`.
bool ReplaceImport(const char* dll, const char* function, const void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), dll) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

bool blockRan = false;

TEST(StartupDdeFailure, EndsTheStartWithRuntimeError217) {
    ASSERT_TRUE(ReplaceImport("user32.dll", "DdeInitializeA",
                              reinterpret_cast<const void*>(&FailingDdeInitialize)));
    testsupport::BoxWatcher boxes;
    const int exitCode = forms::RunProgram([] { blockRan = true; });

    EXPECT_EQ(exitCode, 217);
    EXPECT_FALSE(blockRan);
    EXPECT_EQ(dde::Instance(), 0u);
    std::vector<testsupport::MessageBoxInfo> seen = boxes.Boxes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Error");
    // "Runtime error 217 at " and eight capital hexadecimal digits.
    const std::string head = "Runtime error 217 at ";
    ASSERT_EQ(seen[0].text.size(), head.size() + 8) << seen[0].text;
    EXPECT_EQ(seen[0].text.substr(0, head.size()), head);
    EXPECT_EQ(seen[0].text.find_first_not_of("0123456789ABCDEF", head.size()), std::string::npos)
        << seen[0].text;
    std::printf("box \"%s\": \"%s\"\n", seen[0].caption.c_str(), seen[0].text.c_str());
}

} // namespace
