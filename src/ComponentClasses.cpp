// The setter tables of the DDE and remote-data components, as the window
// description names their settings.
#include "src/ComponentClasses.h"

#include "lib/dde/DdeClientConv.h"
#include "lib/dde/DdeClientItem.h"
#include "lib/forms/FormLoader.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/DCOMConnection.h"

using forms::ClassBuilder;
using forms::TReader;
using forms::description::Value;

namespace {

// Each setter turns one described value into a typed one through the reader and applies it to the
// component. The inner block ends the first builder before the second, also named b, is declared.
void RegisterDde() {
    {
        ClassBuilder<dde::TDdeClientConv> b("TDdeClientConv");
        b.Set("ConnectMode", [](dde::TDdeClientConv& c, const Value& v, TReader& r) {
            // The order of the names matters: position 0 selects ddeAutomatic, the other position
            // ddeManual.
            c.SetConnectMode(r.Enum(v, {"ddeAutomatic", "ddeManual"}) == 0 ? dde::ddeAutomatic
                                                                           : dde::ddeManual);
        });
        b.Set("ServiceApplication", [](dde::TDdeClientConv& c, const Value& v, TReader& r) {
            c.SetServiceApplication(r.Text(v));
        });
        // Stored as the lines "Service <name>" and "Topic <name>".
        b.Set("LinkInfo", [](dde::TDdeClientConv& c, const Value& v, TReader& r) {
            // Both names start empty, so a missing line leaves its name empty; if a line is
            // repeated, the last one counts.
            std::string service, topic;
            for (const std::string& line : r.Texts(v)) {
                // rfind with position 0 tests for a prefix, case and trailing space included. The
                // offsets 8 and 6 are the prefix lengths, so "Service Quendal" gives "Quendal" and
                // "Topic DdeServerSale" gives "DdeServerSale".
                if (line.rfind("Service ", 0) == 0)
                    service = line.substr(8);
                else if (line.rfind("Topic ", 0) == 0)
                    topic = line.substr(6);
                else
                    r.Fail("unknown link information " + line);
            }
            // Passed on together after all lines are read, so their order does not matter.
            c.SetLinkInfo(service, topic);
        });
        b.Register();
    }
    ClassBuilder<dde::TDdeClientItem> b("TDdeClientItem");
    b.Set("DdeConv", [](dde::TDdeClientItem& i, const Value& v, TReader& r) {
        // The conversation is set in a callback that holds the item by reference, so the item must
        // still exist when the reader calls it.
        r.Reference<dde::TDdeClientConv>(v, [&i](dde::TDdeClientConv* c) { i.SetDdeConv(c); });
    });
    b.Set("OnChange", [](dde::TDdeClientItem& i, const Value& v, TReader& r) {
        i.OnChange = r.NotifyHandler(v);
    });
    b.Register();
}

// Registers the connection and the dataset in the same way as RegisterDde does its pair.
void RegisterRemote() {
    {
        using C = remote::TDCOMConnection;
        ClassBuilder<C> b("TDCOMConnection");
        // Connected goes through a method of the component, while the other settings of this class
        // are assigned straight to its members.
        b.Set("Connected", [](C& c, const Value& v, TReader& r) { c.SetConnected(r.Boolean(v)); });
        b.Set("ServerGUID", [](C& c, const Value& v, TReader& r) { c.ServerGUID = r.Text(v); });
        b.Set("ServerName", [](C& c, const Value& v, TReader& r) { c.ServerName = r.Text(v); });
        b.Set("ComputerName", [](C& c, const Value& v, TReader& r) { c.ComputerName = r.Text(v); });
        b.Set("LoginPrompt",
              [](C& c, const Value& v, TReader& r) { c.LoginPrompt = r.Boolean(v); });
        b.Register();
    }
    using D = remote::TClientDataSet;
    ClassBuilder<D> b("TClientDataSet");
    b.Set("ProviderName", [](D& d, const Value& v, TReader& r) { d.ProviderName = r.Text(v); });
    b.Set("PacketRecords",
          [](D& d, const Value& v, TReader& r) { d.PacketRecords = r.Integer(v); });
    // As with DdeConv, the callback captures the dataset by reference and needs it alive.
    b.Set("RemoteServer", [](D& d, const Value& v, TReader& r) {
        r.Reference<remote::TDCOMConnection>(
            v, [&d](remote::TDCOMConnection* c) { d.SetRemoteServer(c); });
    });
    b.Register();
}

} // namespace

void RegisterComponentClasses() {
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a call made while registration runs, or after one that threw,
    // returns at once.
    done = true;
    RegisterDde();
    RegisterRemote();
}
