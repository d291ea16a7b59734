#include "lib/dde/DdeMachinery.h"

#include "lib/dde/DdeClientConv.h"
#include "lib/dde/PartnerWatch.h"
#include "lib/forms/Exceptions.h"
#include "lib/forms/Finalization.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace dde {

namespace {

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ item, HDDEDATA, ULONG_PTR,
                           ULONG_PTR);

class Machinery {
public:
    Machinery() {
        initializeError = DdeInitializeA(
            &instance, Callback,
            APPCMD_CLIENTONLY | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0);
        if (initializeError != DMLERR_NO_ERROR)
            instance = 0;
        forms::AddFinalization(&End);
    }
    ~Machinery() { End(); }

    // Also run by the application's end sequence, before COM is uninitialised.
    static void End();

    DWORD instance = 0;
    UINT initializeError = DMLERR_NO_ERROR;
    int callbackDepth = 0;
    HWND deferredWindow = nullptr;   // receives kDisconnectDeferred
    std::vector<HCONV> toDisconnect; // closed inside the callback, not yet disconnected
    std::map<HCONV, TDdeClientConv*> conversations;
    int holds = 0;
    struct Noted {
        HCONV conv;
        HSZ item; // kept with DdeKeepStringHandle until handled
    };
    std::vector<Noted> noted; // notifications held back, in arrival order
};

Machinery& TheMachinery() {
    static Machinery machinery;
    return machinery;
}

constexpr UINT kDisconnectDeferred = WM_APP + 1;

void DisconnectDeferred() {
    Machinery& m = TheMachinery();
    std::vector<HCONV> convs;
    convs.swap(m.toDisconnect);
    for (HCONV conv : convs)
        DdeDisconnect(conv);
}

LRESULT CALLBACK DeferredWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kDisconnectDeferred)
        return DefWindowProcA(window, message, wParam, lParam);
    DisconnectDeferred();
    return 0;
}

HWND DeferredWindow() {
    Machinery& m = TheMachinery();
    if (m.deferredWindow)
        return m.deferredWindow;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DeferredWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DravelinDdeMachinery";
    RegisterClassA(&windowClass);
    m.deferredWindow = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0,
                                       HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    return m.deferredWindow;
}

void Machinery::End() {
    Machinery& m = TheMachinery();
    DisconnectDeferred();
    if (m.deferredWindow)
        DestroyWindow(m.deferredWindow);
    m.deferredWindow = nullptr;
    if (m.instance)
        DdeUninitialize(m.instance);
    m.instance = 0;
}

TDdeClientConv* Find(HCONV conv) {
    auto& all = TheMachinery().conversations;
    auto it = all.find(conv);
    return it == all.end() ? nullptr : it->second;
}

// The partner ended the conversation (from DDEML's callback or the watch).
void PartnerGone(HCONV conv) {
    if (TDdeClientConv* c = Find(conv))
        c->PartnerDisconnected();
}

void Note(HCONV conv, HSZ item) {
    Machinery& m = TheMachinery();
    for (const Machinery::Noted& n : m.noted)
        if (n.conv == conv && DdeCmpStringHandles(n.item, item) == 0)
            return;
    if (DdeKeepStringHandle(m.instance, item))
        m.noted.push_back({conv, item});
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ item, HDDEDATA, ULONG_PTR,
                           ULONG_PTR) {
    // Nothing may unwind through DDEML's frames; the handlers of the window
    // run in here (a change, and maybe the close command with it).
    struct Inside {
        Inside() { ++TheMachinery().callbackDepth; }
        ~Inside() { --TheMachinery().callbackDepth; }
    } inside;
    try {
        switch (type) {
        case XTYP_ADVDATA:
            if (TheMachinery().holds > 0)
                Note(conv, item);
            else if (TDdeClientConv* c = Find(conv))
                c->AdviseData(item);
            return reinterpret_cast<HDDEDATA>(DDE_FACK);
        case XTYP_DISCONNECT:
            PartnerGone(conv);
            return nullptr;
        default:
            return nullptr;
        }
    } catch (...) {
        forms::HandleCurrentException();
        return type == XTYP_ADVDATA ? reinterpret_cast<HDDEDATA>(DDE_FACK) : nullptr;
    }
}

// DDEML is initialised with the class library, before the program block, so
// that a failure ends the program there (the run-time error box, code 217)
// instead of leaving every connect to fail unseen. A process that never runs
// that start (a test) initialises it at its first use.
void Start() {
    const Machinery& m = TheMachinery();
    if (m.instance)
        return;
    char code[8];
    std::snprintf(code, sizeof code, "%04X", m.initializeError);
    throw forms::Exception(std::string("DDEML could not be initialised (error ") + code + ")");
}
const bool kStartsWithTheClassLibrary = (forms::AddInitialization(&Start), true);

} // namespace

DWORD Instance() {
    return TheMachinery().instance;
}

void RegisterConversation(HCONV conv, TDdeClientConv* component) {
    TheMachinery().conversations[conv] = component;
    WatchPartnerEnd(conv, &PartnerGone);
}

void UnregisterConversation(HCONV conv) {
    TheMachinery().conversations.erase(conv);
}

void Disconnect(HCONV conv) {
    Machinery& m = TheMachinery();
    HWND deferred = m.callbackDepth > 0 ? DeferredWindow() : nullptr;
    if (deferred && PostMessageA(deferred, kDisconnectDeferred, 0, 0)) {
        m.toDisconnect.push_back(conv);
        return;
    }
    DdeDisconnect(conv);
}

HoldNotifications::HoldNotifications() {
    ++TheMachinery().holds;
}

HoldNotifications::~HoldNotifications() {
    Machinery& m = TheMachinery();
    if (m.holds > 1) {
        --m.holds;
        return;
    }
    // Still holding while the noted ones are handled, so that what arrives
    // meanwhile is noted behind them.
    while (!m.noted.empty()) {
        const Machinery::Noted next = m.noted.front();
        m.noted.erase(m.noted.begin());
        try {
            if (TDdeClientConv* c = Find(next.conv))
                c->AdviseData(next.item);
        } catch (...) {
            forms::HandleCurrentException();
        }
        DdeFreeStringHandle(m.instance, next.item);
    }
    m.holds = 0;
}

StringHandle::StringHandle(const std::string& text)
    : hsz_(Instance() ? DdeCreateStringHandleA(Instance(), text.c_str(), CP_WINANSI) : nullptr) {}

StringHandle::~StringHandle() {
    if (hsz_)
        DdeFreeStringHandle(Instance(), hsz_);
}

} // namespace dde
