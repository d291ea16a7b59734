// The setter tables of this library's components, as the window description
// names their settings.
#include "lib/remote/RemoteClasses.h"

#include "lib/forms/FormLoader.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/DCOMConnection.h"

namespace remote {

namespace {

using forms::ClassBuilder;
using forms::TReader;
using forms::description::Value;

void RegisterConnection() {
    using C = TDCOMConnection;
    ClassBuilder<C> b("TDCOMConnection");
    // Goes through the setter so that the component can act on the change; the other settings of
    // this class are plain assignments to its fields.
    b.Set("Connected", [](C& c, const Value& v, TReader& r) { c.SetConnected(r.Boolean(v)); });
    b.Set("ServerGUID", [](C& c, const Value& v, TReader& r) { c.ServerGUID = r.Text(v); });
    b.Set("ServerName", [](C& c, const Value& v, TReader& r) { c.ServerName = r.Text(v); });
    b.Set("ComputerName", [](C& c, const Value& v, TReader& r) { c.ComputerName = r.Text(v); });
    b.Set("LoginPrompt", [](C& c, const Value& v, TReader& r) { c.LoginPrompt = r.Boolean(v); });
    b.Register();
}

void RegisterDataSet() {
    using D = TClientDataSet;
    ClassBuilder<D> b("TClientDataSet");
    b.Set("ProviderName", [](D& d, const Value& v, TReader& r) { d.ProviderName = r.Text(v); });
    b.Set("PacketRecords",
          [](D& d, const Value& v, TReader& r) { d.PacketRecords = r.Integer(v); });
    // The setting names another component, so the pointer arrives through a callback. The callback
    // holds the dataset by reference, so the dataset must still exist whenever it is called.
    b.Set("RemoteServer", [](D& d, const Value& v, TReader& r) {
        r.Reference<TDCOMConnection>(v, [&d](TDCOMConnection* c) { d.SetRemoteServer(c); });
    });
    b.Register();
}

} // namespace

void RegisterRemoteClasses() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations run, so a further call returns at once. The flag has no lock of
    // its own, so first calls must not overlap on several threads.
    done = true;
    RegisterConnection();
    RegisterDataSet();
}

} // namespace remote
