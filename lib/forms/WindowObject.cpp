#include "lib/forms/WindowObject.h"

namespace forms {

void* WindowObject(HWND window, UINT message, LPARAM lParam, const char* key) {
    if (message == WM_NCCREATE) {
        void* object = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        if (object)
            SetPropA(window, key, object);
        return object;
    }
    void* object = GetPropA(window, key);
    if (object && message == WM_NCDESTROY)
        RemovePropA(window, key);
    return object;
}

} // namespace forms
