/*
 * Turns HRESULTs and server descriptions into message text and throws them as typed exceptions.
 * Both kinds of text pass through CutTrailing, and a text that is empty after trimming is the
 * signal to fall back to the next source.
 */
#include "lib/remote/OleErrors.h"

#include <cstdio>

namespace remote {

namespace {

bool IsTrailingCut(char c, bool fullStops) {
    // Taken as unsigned, since with a signed char the bytes from 128 up, such as accented letters,
    // would count as below 32 and be cut.
    unsigned char byte = static_cast<unsigned char>(c);
    return byte <= 32 || (fullStops && c == '.');
}

std::string CutTrailing(std::string text, bool fullStops) {
    size_t end = text.size();
    while (end > 0 && IsTrailingCut(text[end - 1], fullStops))
        --end;
    text.resize(end);
    return text;
}

} // namespace

std::string OleErrorMessage(HRESULT code) {
    char buffer[1024];
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
    // A failed lookup returns length 0, which gives an empty string without reading the unset
    // buffer.
    std::string text = CutTrailing(std::string(buffer, length), false);
    if (!text.empty())
        return text;
    // Wine has no system texts for COM codes, so this is what appears there.
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "OLE error %.8lx", static_cast<unsigned long>(code));
    return fallback;
}

std::string TrimDescription(std::string description) {
    return CutTrailing(std::move(description), true);
}

void RaiseOleSysError(HRESULT code) {
    throw EOleSysError(OleErrorMessage(code), code);
}

void RaiseServerError(HRESULT code, const std::string& description) {
    std::string message = TrimDescription(description);
    if (message.empty())
        message = OleErrorMessage(code);
    throw EOleException(message, code);
}

} // namespace remote
