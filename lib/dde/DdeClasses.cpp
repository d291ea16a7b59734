// The setter tables of this library's components, as the window description
// names their settings.
#include "lib/dde/DdeClasses.h"

#include "lib/dde/DdeClientConv.h"
#include "lib/dde/DdeClientItem.h"
#include "lib/forms/FormLoader.h"

namespace dde {

namespace {

using forms::ClassBuilder;
using forms::TReader;
using forms::description::Value;

void RegisterConversation() {
    ClassBuilder<TDdeClientConv> b("TDdeClientConv");
    b.Set("ConnectMode", [](TDdeClientConv& c, const Value& v, TReader& r) {
        // The names stand in the order of TDdeConnectMode; a result other than 0 selects
        // ddeManual.
        c.SetConnectMode(r.Enum(v, {"ddeAutomatic", "ddeManual"}) == 0 ? ddeAutomatic : ddeManual);
    });
    b.Set("ServiceApplication", [](TDdeClientConv& c, const Value& v, TReader& r) {
        c.SetServiceApplication(r.Text(v));
    });
    // Stored as the lines "Service <name>" and "Topic <name>".
    b.Set("LinkInfo", [](TDdeClientConv& c, const Value& v, TReader& r) {
        std::string service, topic;
        for (const std::string& line : r.Texts(v)) {
            // rfind from position 0 matches only at the start of the line. "Service " is 8
            // characters and "Topic " is 6, so "Topic Prices" gives "Prices".
            if (line.rfind("Service ", 0) == 0)
                service = line.substr(8);
            else if (line.rfind("Topic ", 0) == 0)
                topic = line.substr(6);
            else
                r.Fail("unknown link information " + line);
        }
        // Both names are set together after the last line. A missing line leaves its name empty,
        // and without a service Loaded opens nothing.
        c.SetLinkInfo(service, topic);
    });
    b.Register();
}

void RegisterItem() {
    ClassBuilder<TDdeClientItem> b("TDdeClientItem");
    b.Set("DdeConv", [](TDdeClientItem& i, const Value& v, TReader& r) {
        // The callback holds the item by reference, so the item must still exist when it is
        // called.
        r.Reference<TDdeClientConv>(v, [&i](TDdeClientConv* c) { i.SetDdeConv(c); });
    });
    b.Set("OnChange",
          [](TDdeClientItem& i, const Value& v, TReader& r) { i.OnChange = r.NotifyHandler(v); });
    b.Register();
}

} // namespace

void RegisterDdeClasses() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a later call returns early even if one of them throws.
    done = true;
    RegisterConversation();
    RegisterItem();
}

} // namespace dde
