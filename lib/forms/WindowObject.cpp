/*
 * Maps window handles to an object and the key it was attached under, in one table that
 * WindowObject fills and empties as the creation and destruction messages pass through it.
 */
#include "lib/forms/WindowObject.h"

#include <cstring>
#include <unordered_map>

namespace forms {

namespace {

struct Attached {
    // The pointer is kept, not the text, so a key must live as long as the entry, as a string
    // literal does.
    const char* key;
    void* object;
};

std::unordered_map<HWND, Attached>& Table() {
    static std::unordered_map<HWND, Attached> table;
    return table;
}

} // namespace

void AttachWindowObject(HWND window, const char* key, void* object) {
    Table()[window] = Attached{key, object};
}

void* FindWindowObject(HWND window, const char* key) {
    const auto found = Table().find(window);
    if (found == Table().end() || std::strcmp(found->second.key, key) != 0)
        return nullptr;
    return found->second.object;
}

void DetachWindowObject(HWND window) {
    Table().erase(window);
}

void* WindowObject(HWND window, UINT message, LPARAM lParam, const char* key) {
    if (message == WM_NCCREATE) {
        void* object = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        if (object)
            AttachWindowObject(window, key, object);
        return object;
    }
    void* object = FindWindowObject(window, key);
    if (object && message == WM_NCDESTROY)
        DetachWindowObject(window);
    return object;
}

} // namespace forms
