/*
 * Turns a caught exception into class name, message and raise address, has the text built from
 * these and shows it in a message box with a stop icon. The standard box needs just the message;
 * the failed-start box also looks up the module that holds the address, to give it as an offset.
 */
#include "lib/forms/ErrorBoxes.h"

#include <cstdint>

#include "lib/forms/ErrorTexts.h"
#include "lib/forms/Exceptions.h"

namespace forms {

namespace {

struct Described {
    std::string className = "Exception";
    std::string message;
    const void* address = nullptr;
};

// Rethrowing is how the type behind an exception_ptr is found. Exception must be caught before
// std::exception, its base, or its class name and address would be lost.
Described Describe(const std::exception_ptr& error) {
    Described d;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        d.className = e.ClassName();
        d.message = e.Message();
        d.address = e.RaiseAddress();
    } catch (const std::exception& e) {
        d.message = e.what();
    } catch (...) {
        d.message = "Unknown exception";
    }
    return d;
}

} // namespace

void ShowErrorBox(HWND owner, const std::string& caption, const std::exception_ptr& error) {
    std::string text = StandardErrorText(Describe(error).message);
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void ShowFailedStartBox(const std::exception_ptr& error) {
    Described d = Describe(error);
    HMODULE module = nullptr;
    // Without an address, or with one in no loaded module, the executable is named. The second
    // flag leaves the module's reference count alone, so nothing has to be freed.
    if (!d.address || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                          static_cast<const char*>(d.address), &module))
        module = GetModuleHandleA(nullptr);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    // An address of 0x00401234 in a module loaded at 0x00400000 gives 0x1234.
    auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(d.address) -
                                             reinterpret_cast<std::uintptr_t>(module));
    if (!d.address)
        offset = 0;
    std::string text = FailedStartText(d.className, FileNameOf(path), offset, d.message);
    MessageBoxA(nullptr, text.c_str(), kFailedStartCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void ShowRuntimeErrorBox(int code, const void* address) {
    std::string text = RuntimeErrorText(
        code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
    MessageBoxA(nullptr, text.c_str(), kRuntimeErrorCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

} // namespace forms
