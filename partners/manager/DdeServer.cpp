/*
 * Serves one text item over DDEML and keeps the bytes that answer for it. DDEML calls the static
 * Callback, which passes each transaction through gServer to Handle, and Handle picks the method
 * that accepts, refuses or answers it. Initialize must succeed before RegisterService or SetItem,
 * since both use the instance and the string handles it makes. SetItem stores the new bytes and
 * posts an advise; answers are built from the stored bytes when a transaction asks for them. The
 * test switches are plain members, read as each transaction comes in.
 */
#include "partners/manager/DdeServer.h"

#include "lib/forms/Exceptions.h"
#include "partners/manager/Log.h"

#include <algorithm>

namespace quendal {

namespace {
constexpr char kService[] = "Quendal";
constexpr char kTopic[] = "DdeServerSale";
constexpr char kItem[] = "DdeServerSaleItem1";

// DDEML's callback has no user pointer; there is one server per process.
DdeServer* gServer = nullptr;
} // namespace

DdeServer::DdeServer() {
    gServer = this;
}

// The string handles belong to the DDEML instance, so they are freed before it ends. gServer is
// cleared last, so a callback made during DdeUninitialize still finds this object.
DdeServer::~DdeServer() {
    if (instance_) {
        for (HSZ hsz : {service_, topic_, item_})
            if (hsz)
                DdeFreeStringHandle(instance_, hsz);
        DdeUninitialize(instance_);
    }
    gServer = nullptr;
}

bool DdeServer::Initialize() {
    // DDEML itself fails executes and pokes and keeps back registration notices, so Handle has no
    // cases for them.
    const DWORD flags = APPCLASS_STANDARD | CBF_FAIL_EXECUTES | CBF_FAIL_POKES |
                        CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS;
    if (DdeInitializeA(&instance_, Callback, flags, 0) != DMLERR_NO_ERROR) {
        // Zero tells the destructor that there is no instance to end.
        instance_ = 0;
        return false;
    }
    service_ = DdeCreateStringHandleA(instance_, kService, CP_WINANSI);
    topic_ = DdeCreateStringHandleA(instance_, kTopic, CP_WINANSI);
    item_ = DdeCreateStringHandleA(instance_, kItem, CP_WINANSI);
    // If one handle is missing the instance stays set, and the destructor frees the handles that
    // were made.
    return service_ && topic_ && item_;
}

bool DdeServer::RegisterService() {
    const bool ok = DdeNameService(instance_, service_, nullptr, DNS_REGISTER) != nullptr;
    LogLine(ok ? "service registered" : "service not registered");
    return ok;
}

void DdeServer::SetItem(const std::string& bytes) {
    // Stored before the advise is posted, because the answer to XTYP_ADVREQ is read from bytes_.
    bytes_ = bytes;
    LogLine("set " + std::to_string(bytes.size()) + " bytes");
    DdePostAdvise(instance_, topic_, item_);
}

void DdeServer::EndConversations() {
    // Copied: each disconnect may come back through the callback.
    const std::vector<HCONV> conversations = conversations_;
    // Emptied first, so an XTYP_DISCONNECT that arrives during the loop finds nothing to erase,
    // which is harmless.
    conversations_.clear();
    for (HCONV conv : conversations) {
        LogLine("end conversation");
        DdeDisconnect(conv);
        // Wine's DDEML does not end a conversation from the server's side
        // (DdeDisconnect returns and nothing happens); say it on the wire
        // then, as DdeDisconnect would: the client answers and both sides
        // see the end.
        CONVINFO info{};
        info.cb = sizeof info;
        // A conversation that DdeDisconnect did end fails the query or lacks ST_CONNECTED, so no
        // second terminate is posted for it.
        if (DdeQueryConvInfo(conv, QID_SYNC, &info) && (info.wStatus & ST_CONNECTED))
            PostMessageA(info.hwndPartner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(info.hwnd),
                         0);
    }
}

HDDEDATA CALLBACK DdeServer::Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                      HDDEDATA, ULONG_PTR data1, ULONG_PTR) {
    // No C++ exception may unwind into DDEML, which called this function. A null result counts as
    // refused or not processed.
    try {
        return gServer ? gServer->Handle(type, format, conv, hsz1, hsz2, data1) : nullptr;
    } catch (...) {
        forms::HandleCurrentException();
        return nullptr;
    }
}

HDDEDATA DdeServer::Handle(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                           ULONG_PTR data1) {
    // The meaning of the arguments depends on the type: hsz1 is the topic, hsz2 is the item in
    // advise and request transactions, and data1 points to the conversation context in
    // XTYP_CONNECT.
    switch (type) {
    case XTYP_CONNECT:
        return Connect(hsz1, data1);
    case XTYP_CONNECT_CONFIRM:
        // Recorded here and not in Connect, because XTYP_CONNECT comes before there is a
        // conversation handle.
        conversations_.push_back(conv);
        return nullptr;
    case XTYP_ADVSTART:
        return AdviseStart(format, hsz2);
    case XTYP_ADVSTOP:
        LogLine("advstop " + Text(hsz2));
        return nullptr;
    case XTYP_REQUEST:
        return Request(format, hsz2);
    case XTYP_ADVREQ:
        // Only links that asked for the data with the notification get here.
        return ItemData(hsz2);
    case XTYP_DISCONNECT:
        LogLine("disconnect");
        conversations_.erase(std::remove(conversations_.begin(), conversations_.end(), conv),
                             conversations_.end());
        return nullptr;
    default:
        return nullptr;
    }
}

HDDEDATA DdeServer::Connect(HSZ topic, ULONG_PTR context) {
    // DdeCmpStringHandles returns 0 for equal names and ignores case.
    if (DdeCmpStringHandles(topic, topic_) != 0) {
        LogLine("connect refused " + Text(topic));
        return nullptr;
    }
    const auto* cc = reinterpret_cast<const CONVCONTEXT*>(context);
    LogLine("connect " + Text(topic) +
            " codepage=" + (cc ? std::to_string(cc->iCodePage) : std::string("none")));
    return reinterpret_cast<HDDEDATA>(TRUE);
}

HDDEDATA DdeServer::AdviseStart(UINT format, HSZ item) {
    DelayAnswer();
    // The one-time refusal is used up by the next advise start, even one that would have been
    // refused anyway for its format or item.
    const bool refuse = refuseNextAdvise_ || !IsOurItem(format, item);
    refuseNextAdvise_ = false;
    LogLine("advstart " + Text(item) + (refuse ? " refused" : ""));
    return reinterpret_cast<HDDEDATA>(refuse ? FALSE : TRUE);
}

HDDEDATA DdeServer::Request(UINT format, HSZ item) {
    DelayAnswer();
    // Unlike the advise switch, this one stays on until RefuseRequests(false).
    const bool refuse = refuseRequests_ || !IsOurItem(format, item);
    LogLine("request " + Text(item) + (refuse ? " refused" : ""));
    return refuse ? nullptr : ItemData(item);
}

HDDEDATA DdeServer::ItemData(HSZ item) const {
    // A handle of zero bytes still needs a source pointer.
    static const BYTE kNothing = 0;
    const BYTE* bytes = bytes_.empty() ? &kNothing : reinterpret_cast<const BYTE*>(bytes_.data());
    const auto size = static_cast<DWORD>(bytes_.size());
    // Without HDATA_APPOWNED the handle passes to DDEML when the callback returns it, so nothing
    // here frees it. The size is exactly that of bytes_: "12", CR LF, "34", CR LF and a NUL make 9
    // bytes, and a NUL that was not stored is not sent.
    const HDDEDATA data =
        DdeCreateDataHandle(instance_, const_cast<BYTE*>(bytes), size, 0, item, CF_TEXT, 0);
    if (!data)
        LogLine("no data handle for " + std::to_string(bytes_.size()) + " bytes");
    return data;
}

bool DdeServer::IsOurItem(UINT format, HSZ item) const {
    return format == CF_TEXT && DdeCmpStringHandles(item, item_) == 0;
}

// Used for log lines; a name longer than 255 characters is cut to fit the buffer with its NUL.
std::string DdeServer::Text(HSZ hsz) const {
    char buffer[256] = {};
    DdeQueryStringA(instance_, hsz, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
}

// Sleep blocks the thread that also runs the message loop, so the windows stand still too. Advise
// starts and requests wait here; XTYP_ADVREQ is answered without the delay.
void DdeServer::DelayAnswer() const {
    if (delayMs_)
        Sleep(delayMs_);
}

} // namespace quendal
