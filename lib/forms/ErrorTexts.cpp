/*
 * Builds strings without calling Windows: addresses go through Hex8, paths through FileNameOf, and
 * showing the result is left to the caller.
 */
#include "lib/forms/ErrorTexts.h"

#include <cstdio>

namespace forms {

namespace {
constexpr size_t kMaxBoxText = 1023;

std::string Hex8(std::uint32_t value) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
    return buffer;
}
} // namespace

std::string StandardErrorText(const std::string& message) {
    // The comparison is by byte value: "Failed" gains a ".", "Failed!" doesn't, and the cast makes
    // bytes from 0x80 up count as sorting after it.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string FileNameOf(const std::string& path) {
    // The colon counts as a separator too, so "C:app.exe" gives "app.exe".
    size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ApplicationTitle(const std::string& exePath) {
    std::string name = FileNameOf(exePath);
    // Without a "." find gives npos and substr keeps the whole name; "MYAPP.v2.exe" ends as
    // "Myapp".
    name = name.substr(0, name.find('.'));
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

std::string FailedStartText(const std::string& className, const std::string& module,
                            std::uint32_t offset, const std::string& message) {
    // Unlike in StandardErrorText, a final "!" gets a "." after it here.
    std::string dot = !message.empty() && message.back() != '.' ? "." : "";
    std::string text = "Exception " + className + " in module " + module + " at " + Hex8(offset) +
                       ".\r\n" + message + dot + "\r\n";
    if (text.size() > kMaxBoxText)
        text.resize(kMaxBoxText);
    return text;
}

std::string RuntimeErrorText(int code, std::uint32_t address) {
    return "Runtime error " + std::to_string(code) + " at " + Hex8(address);
}

} // namespace forms
