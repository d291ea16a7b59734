// Quendal's DDE server: service "Quendal", topic "DdeServerSale", one item
// "DdeServerSaleItem1" in CF_TEXT. It accepts advise links on the item,
// notifies them on every change and answers requests with the item's bytes.
// The switches below let tests make it misbehave the ways a real manager
// application can (refuse, answer late, hang up).
#pragma once

#include "lib/dde/DdeApi.h"

#include <string>
#include <vector>

namespace quendal {

class DdeServer {
public:
    DdeServer();
    ~DdeServer(); // ends the DDEML instance, which ends its conversations
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    bool Initialize();
    bool RegisterService();

    // The item's text is exactly these bytes; every advise link is notified.
    void SetItem(const std::string& bytes);
    void RefuseNextAdvise() { refuseNextAdvise_ = true; }
    void DelayAnswers(unsigned ms) { delayMs_ = ms; }
    void RefuseRequests(bool refuse) { refuseRequests_ = refuse; }
    void EndConversations();

private:
    static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                      HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
    HDDEDATA Handle(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, ULONG_PTR data1);
    HDDEDATA Connect(HSZ topic, ULONG_PTR context);
    HDDEDATA AdviseStart(UINT format, HSZ item);
    HDDEDATA Request(UINT format, HSZ item);
    HDDEDATA ItemData(HSZ item) const;
    bool IsOurItem(UINT format, HSZ item) const;
    std::string Text(HSZ hsz) const;
    void DelayAnswer() const;

    DWORD instance_ = 0;
    HSZ service_ = nullptr;
    HSZ topic_ = nullptr;
    HSZ item_ = nullptr;
    std::string bytes_ = std::string(1, '\0'); // an empty text, ended by its NUL
    std::vector<HCONV> conversations_;
    bool refuseNextAdvise_ = false;
    bool refuseRequests_ = false;
    unsigned delayMs_ = 0;
};

} // namespace quendal
