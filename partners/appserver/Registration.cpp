/*
 * Writes and removes the registry entries through which COM finds this server. RegisterServer
 * writes the class and ProgID keys, then registers the type library from the exe itself; it stops
 * at the first failure and leaves in place what was already written. UnregisterServer attempts its
 * removals regardless of earlier failures and returns the first error in the order type library,
 * class, ProgID.
 */
#include "partners/appserver/Registration.h"

#include "partners/appserver/KestroCom.h"

#include <string>

namespace kestrocom {
namespace {

const wchar_t kProgId[] = L"Morvik.KestroCom";
const wchar_t kDescription[] = L"KestroCom application server";

std::wstring GuidText(REFGUID guid) {
    // A GUID in braces takes 38 characters and a terminator, 39 in all.
    wchar_t text[40];
    StringFromGUID2(guid, text, ARRAYSIZE(text));
    return text;
}

std::wstring ExePath() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

// The key's default value (name empty) or a named value.
HRESULT SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &handle, nullptr);
    if (rc == ERROR_SUCCESS) {
        // The size is in bytes and includes the terminator: a value of 3 characters is written as
        // 8 bytes.
        rc = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }
    return HRESULT_FROM_WIN32(rc);
}

HRESULT DeleteTree(const std::wstring& key) {
    LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    return rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

} // namespace

HRESULT RegisterServer() {
    const std::wstring exe = ExePath();
    const std::wstring classKey = L"CLSID\\" + GuidText(CLSID_KestroCom);
    // The exe path is quoted because LocalServer32 holds a command line, where a space in the path
    // would otherwise end the program name.
    const struct {
        std::wstring Key;
        std::wstring Value;
    } values[] = {
        {classKey, kDescription},
        {classKey + L"\\LocalServer32", L"\"" + exe + L"\""},
        {classKey + L"\\ProgID", kProgId},
        {classKey + L"\\TypeLib", GuidText(LIBID_KestroComLib)},
        {kProgId, kDescription},
        {std::wstring(kProgId) + L"\\CLSID", GuidText(CLSID_KestroCom)},
    };
    for (const auto& v : values) {
        HRESULT hr = SetValue(v.Key, nullptr, v.Value);
        if (FAILED(hr))
            return hr;
    }
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibEx(exe.c_str(), REGKIND_REGISTER, &library);
    if (library)
        library->Release();
    return hr;
}

HRESULT UnregisterServer() {
    HRESULT hr = S_OK;
    BSTR registeredPath = nullptr;
    // Asked first because UnRegisterTypeLib fails for a library that is not registered; in that
    // case hr stays S_OK.
    if (SUCCEEDED(
            QueryPathOfRegTypeLib(LIBID_KestroComLib, 1, 0, LOCALE_NEUTRAL, &registeredPath))) {
        SysFreeString(registeredPath);
        hr = UnRegisterTypeLib(LIBID_KestroComLib, 1, 0, LOCALE_NEUTRAL, SYS_WIN32);
    }
    HRESULT classes = DeleteTree(L"CLSID\\" + GuidText(CLSID_KestroCom));
    HRESULT progId = DeleteTree(kProgId);
    return FAILED(hr) ? hr : FAILED(classes) ? classes : progId;
}

} // namespace kestrocom
