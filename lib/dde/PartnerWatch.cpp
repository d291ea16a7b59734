#include "lib/dde/PartnerWatch.h"

#include "lib/forms/Exceptions.h"

#include <map>

namespace dde {

namespace {

// DDEML makes the conversation windows, not us: they never pass through
// WM_NCCREATE with an object of ours (forms::WindowObject), and their window
// data belongs to DDEML. So they are subclassed after the fact and found in a
// table of their own by handle.
struct Watched {
    WNDPROC original;
    HCONV conv;
    PartnerGoneHandler gone;
};
std::map<HWND, Watched> gWatched;

bool StillConnected(HCONV conv) {
    CONVINFO info{};
    info.cb = sizeof info;
    return DdeQueryConvInfo(conv, QID_SYNC, &info) && (info.wStatus & ST_CONNECTED);
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = gWatched.find(window);
    if (it == gWatched.end())
        return DefWindowProcW(window, message, wParam, lParam);
    const Watched watched = it->second;
    if (message == WM_NCDESTROY)
        gWatched.erase(it);
    const LRESULT result = CallWindowProcW(watched.original, window, message, wParam, lParam);
    if (message == WM_DDE_TERMINATE) {
        try {
            if (!StillConnected(watched.conv))
                watched.gone(watched.conv);
        } catch (...) {
            forms::HandleCurrentException();
        }
    }
    return result;
}

} // namespace

void WatchPartnerEnd(HCONV conv, PartnerGoneHandler gone) {
    CONVINFO info{};
    info.cb = sizeof info;
    if (!DdeQueryConvInfo(conv, QID_SYNC, &info) || !info.hwnd || gWatched.count(info.hwnd))
        return;
    const auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(info.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc)));
    if (original)
        gWatched[info.hwnd] = {original, conv, gone};
}

} // namespace dde
