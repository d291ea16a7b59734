// KestroCom.exe /regserver and /unregserver in this prefix: the keys they
// write and remove, their exit codes, and activation failing once the class
// is gone. Every path ends registered again: the other tests need the class.
#include "lib/forms/WinApi.h"

#include "partners/appserver/KestroCom.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/KestroComRun.h"
#include "tests/win/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The key paths are relative to HKEY_CLASSES_ROOT, which both helpers below open.
const char kClassKey[] = "CLSID\\{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";
const char kInterfaceKey[] = "Interface\\{1AEFCC20-7A24-11D2-98B0-C69BEB4B5B6D}";
const char kTypeLibKey[] = "TypeLib\\{5E2C7A31-94B8-4F0D-A6E3-2B9C1D47F086}";
// The same id as in kTypeLibKey, in the binary form LoadRegTypeLib takes. The two must be changed
// together.
const GUID kTypeLibId = {
    0x5E2C7A31, 0x94B8, 0x4F0D, {0xA6, 0xE3, 0x2B, 0x9C, 0x1D, 0x47, 0xF0, 0x86}};

using testsupport::RunKestroCom;

// The key's default value (or a named one); "<missing>" when there is none.
std::string Value(const std::string& key, const char* name = nullptr) {
    // Only REG_SZ values are accepted, and they must fit in 1024 bytes with their terminator.
    // Another type or a longer text also comes back as "<missing>".
    char value[1024];
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return value;
}

bool KeyExists(const char* key) {
    // A failure to open the key for any reason counts as absent.
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// Each test gets COM on its own thread and leaves the class registered, whatever it did in
// between.
class AppServerRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        // TearDown runs even when an ASSERT has left the test early, so an unregistered class does
        // not remain for the tests that follow.
        EXPECT_EQ(RunKestroCom("/regserver"), 0);
        CoUninitialize();
    }
};

TEST_F(AppServerRegistrationTest, RegserverWritesClassProgIdTypeLibAndInterface) {
    ASSERT_EQ(RunKestroCom("/regserver"), 0);

    const std::string classKey = kClassKey;
    // The path is stored in quotes, so that a blank in a folder name does not split the command
    // line COM starts.
    EXPECT_EQ(Value(classKey + "\\LocalServer32"),
              "\"" + testpaths::Program("KestroCom.exe") + "\"");
    EXPECT_EQ(Value(classKey + "\\ProgID"), "Morvik.KestroCom");
    EXPECT_EQ(Value(classKey + "\\TypeLib"), "{5E2C7A31-94B8-4F0D-A6E3-2B9C1D47F086}");
    EXPECT_EQ(Value("Morvik.KestroCom\\CLSID"), "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}");
    // The universal marshaler serves the interface's vtable calls across processes.
    EXPECT_EQ(Value(std::string(kInterfaceKey) + "\\ProxyStubClsid32"),
              "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(Value(std::string(kInterfaceKey) + "\\TypeLib"),
              "{5E2C7A31-94B8-4F0D-A6E3-2B9C1D47F086}");

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(L"Morvik.KestroCom", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, __uuidof(KestroCom)));
    ITypeLib* library = nullptr;
    // Asks for version 1.0 with the neutral locale. Fatal on failure, because library is used
    // right after.
    ASSERT_EQ(LoadRegTypeLib(kTypeLibId, 1, 0, 0, &library), S_OK);
    ITypeInfo* info = nullptr;
    // Not fatal, so that library is still released when the interface is not found; info is then
    // null and skipped.
    EXPECT_EQ(library->GetTypeInfoOfGuid(__uuidof(IAppServer), &info), S_OK);
    if (info)
        info->Release();
    library->Release();
}

TEST_F(AppServerRegistrationTest, UnregserverRemovesEverythingAndActivationFails) {
    // A server that still runs could go on answering for its class without the registry, so it has
    // to be gone before activation is expected to fail.
    ASSERT_TRUE(testsupport::AppServerLog::WaitForServerExit());
    ASSERT_EQ(RunKestroCom("/unregserver"), 0);
    for (const char* key : {kClassKey, "Morvik.KestroCom", kInterfaceKey, kTypeLibKey}) {
        EXPECT_FALSE(KeyExists(key)) << key;
    }
    IUnknown* object = nullptr;
    // Both contexts are allowed, so the call fails only if neither an in-process nor a local
    // server is left for the class.
    EXPECT_EQ(CoCreateInstance(__uuidof(KestroCom), nullptr,
                               CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(L"Morvik.KestroCom", &clsid), CO_E_CLASSSTRING);
    // Removing what is not there is no failure.
    EXPECT_EQ(RunKestroCom("/unregserver"), 0);
    // An argument it does not know changes nothing.
    EXPECT_EQ(RunKestroCom("/install"), 2);
    EXPECT_FALSE(KeyExists(kClassKey));

    // Registers after a removal and proves it with a real activation, not just by looking at keys.
    ASSERT_EQ(RunKestroCom("/regserver"), 0);
    ASSERT_EQ(CoCreateInstance(__uuidof(KestroCom), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    object->Release();
    // The server must have ended before the next test starts one or takes its registration away.
    EXPECT_TRUE(testsupport::AppServerLog::WaitForServerExit());
}

} // namespace
