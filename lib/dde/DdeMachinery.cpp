#include "lib/dde/DdeMachinery.h"

#include "lib/dde/DdeClientConv.h"
#include "lib/forms/Exceptions.h"

#include <map>

namespace dde {

namespace {

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ item, HDDEDATA, ULONG_PTR,
                           ULONG_PTR);

class Machinery {
public:
    Machinery() {
        if (DdeInitializeA(&instance, Callback,
                           APPCMD_CLIENTONLY | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                           0) != DMLERR_NO_ERROR)
            instance = 0;
    }
    ~Machinery() {
        if (instance) DdeUninitialize(instance);
    }

    DWORD instance = 0;
    std::map<HCONV, TDdeClientConv*> conversations;
};

Machinery& TheMachinery() {
    static Machinery machinery;
    return machinery;
}

TDdeClientConv* Find(HCONV conv) {
    auto& all = TheMachinery().conversations;
    auto it = all.find(conv);
    return it == all.end() ? nullptr : it->second;
}

// Wine's DDEML never tells a client that the server ended the conversation
// (no XTYP_DISCONNECT; it only clears ST_CONNECTED). So the client's
// conversation window is watched: once it has handled a WM_DDE_TERMINATE and
// the conversation is no longer connected, the partner has gone. Where
// DDEML does call back first, the conversation is unregistered by then and
// the watch does nothing.
struct Watched {
    WNDPROC original;
    HCONV conv;
};
std::map<HWND, Watched> gWatched;

void PartnerMayHaveGone(HCONV conv) {
    TDdeClientConv* c = Find(conv);
    if (!c) return;
    CONVINFO info{};
    info.cb = sizeof info;
    if (!DdeQueryConvInfo(conv, QID_SYNC, &info) || !(info.wStatus & ST_CONNECTED))
        c->PartnerDisconnected();
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = gWatched.find(window);
    if (it == gWatched.end()) return DefWindowProcW(window, message, wParam, lParam);
    const Watched watched = it->second;
    if (message == WM_NCDESTROY) gWatched.erase(it);
    const LRESULT result = CallWindowProcW(watched.original, window, message, wParam, lParam);
    if (message == WM_DDE_TERMINATE) {
        try {
            PartnerMayHaveGone(watched.conv);
        } catch (...) {
            forms::HandleCurrentException();
        }
    }
    return result;
}

void WatchPartnerEnd(HCONV conv) {
    CONVINFO info{};
    info.cb = sizeof info;
    if (!DdeQueryConvInfo(conv, QID_SYNC, &info) || !info.hwnd || gWatched.count(info.hwnd)) return;
    const auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(info.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc)));
    if (original) gWatched[info.hwnd] = {original, conv};
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ item, HDDEDATA, ULONG_PTR,
                           ULONG_PTR) {
    // Nothing may unwind through DDEML's frames; the handlers of the window
    // run in here (a change, and maybe the close command with it).
    try {
        switch (type) {
        case XTYP_ADVDATA:
            if (TDdeClientConv* c = Find(conv)) c->AdviseData(item);
            return reinterpret_cast<HDDEDATA>(DDE_FACK);
        case XTYP_DISCONNECT:
            if (TDdeClientConv* c = Find(conv)) c->PartnerDisconnected();
            return nullptr;
        default:
            return nullptr;
        }
    } catch (...) {
        forms::HandleCurrentException();
        return type == XTYP_ADVDATA ? reinterpret_cast<HDDEDATA>(DDE_FACK) : nullptr;
    }
}

}  // namespace

DWORD Instance() { return TheMachinery().instance; }

void RegisterConversation(HCONV conv, TDdeClientConv* component) {
    TheMachinery().conversations[conv] = component;
    WatchPartnerEnd(conv);
}

void UnregisterConversation(HCONV conv) { TheMachinery().conversations.erase(conv); }

StringHandle::StringHandle(const std::string& text)
    : hsz_(Instance() ? DdeCreateStringHandleA(Instance(), text.c_str(), CP_WINANSI) : nullptr) {}

StringHandle::~StringHandle() {
    if (hsz_) DdeFreeStringHandle(Instance(), hsz_);
}

}  // namespace dde
