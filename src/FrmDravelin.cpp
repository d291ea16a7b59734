#include "src/FrmDravelin.h"

#include "lib/dde/DdeClasses.h"
#include "lib/forms/Application.h"
#include "lib/forms/Exceptions.h"
#include "lib/remote/RemoteClasses.h"
#include "src/LookupTexts.h"

TFormDravelin* FormDravelin = nullptr;

TFormDravelin::TFormDravelin(forms::TComponent* owner) : forms::TForm(owner) {
    // The description's DDE and remote-data components; the class library
    // registers its own.
    dde::RegisterDdeClasses();
    remote::RegisterRemoteClasses();
}

// ---- bindings by name, as the window description uses them ----

forms::TNotifyEvent TFormDravelin::NotifyHandler(const std::string& name) {
    using Handler = void (TFormDravelin::*)(forms::TComponent*);
    static const struct {
        const char* name;
        Handler handler;
    } kHandlers[] = {{"FormShow", &TFormDravelin::FormShow},
                     {"DdeClientItem1Change", &TFormDravelin::DdeClientItem1Change},
                     {"bsSkinEdit1Change", &TFormDravelin::bsSkinEdit1Change},
                     {"bsSkinEdit3ButtonClick", &TFormDravelin::bsSkinEdit3ButtonClick}};
    for (const auto& h : kHandlers)
        if (name == h.name)
            return [this, handler = h.handler](forms::TComponent* sender) {
                (this->*handler)(sender);
            };
    return nullptr;
}

forms::TKeyEvent TFormDravelin::KeyHandler(const std::string& name) {
    if (name != "bsSkinEdit3KeyDown")
        return nullptr;
    return [this](forms::TComponent* sender, std::uint16_t& key, forms::TShiftState shift) {
        bsSkinEdit3KeyDown(sender, key, shift);
    };
}

namespace {

template <class T> void Bind(T*& field, forms::TComponent* component) {
    field = dynamic_cast<T*>(component);
    if (!field)
        throw forms::EReadError(component->Name + " is a " + component->ClassName() +
                                ", not the field's class");
}

} // namespace

void TFormDravelin::BindField(const std::string& name, forms::TComponent* c) {
#define DRAVELIN_FIELD(field)                                                                      \
    if (name == #field)                                                                            \
        return Bind(field, c);
    DRAVELIN_FIELD(bsSkinForm1)
    DRAVELIN_FIELD(bsSkinData1)
    DRAVELIN_FIELD(bsCompressedStoredSkin1)
    DRAVELIN_FIELD(bsSkinPanel1)
    DRAVELIN_FIELD(bsSkinPanel2)
    DRAVELIN_FIELD(bsSkinPanel3)
    DRAVELIN_FIELD(bsSkinStdLabel1)
    DRAVELIN_FIELD(bsSkinEdit1)
    DRAVELIN_FIELD(bsSkinStdLabel2)
    DRAVELIN_FIELD(bsSkinEdit2)
    DRAVELIN_FIELD(bsSkinTreeView1)
    DRAVELIN_FIELD(bsSkinScrollBar1)
    DRAVELIN_FIELD(bsSkinScrollBar2)
    DRAVELIN_FIELD(DdeClientConv1)
    DRAVELIN_FIELD(DdeClientItem1)
    DRAVELIN_FIELD(DCOMConnection1)
    DRAVELIN_FIELD(ClientDataSet1)
    DRAVELIN_FIELD(ClientDataSet2)
    DRAVELIN_FIELD(bsSkinStdLabel3)
    DRAVELIN_FIELD(bsSkinEdit3)
#undef DRAVELIN_FIELD
}

// ---- the handlers ----
//
// Every call to the application server waits in a loop that dispatches sent
// and posted messages, so any handler of this window can run while a query
// waits. The program relies on these rules; a handler that queries the server,
// or changes what a running query stands on, must keep them:
// - Server work (the price-history lookup, the name lookup of an announced
//   text) runs one piece at a time, inside RunServerWork. It holds the
//   manager's notifications, which the DDE layer handles once the work is
//   over; Enter or the button meanwhile is noted, and the lookup runs once the
//   work is over. So no dataset is closed or reopened inside its own Open.
// - A change of the customer code that still arrives (WM_SETTEXT from another
//   program, a paste, a key) is handled at once, as always: it empties the tree
//   or shuts down. The running work asks StillFor after every server call and
//   stops when it is no longer for the customer it began with: it touches no
//   node (they are gone), sends no query and sets no field after that.
// - After Shutdown nothing goes to the server, so no server object is made.

namespace {

constexpr std::uint16_t kEnterKey = 13;

std::string ColumnText(const remote::TClientDataSet& dataSet, int column) {
    return dataSet.Fields[column].AsString();
}

} // namespace

void TFormDravelin::RunServerWork(const std::function<void()>& work) {
    // Declared first so that it goes last: the notifications held meanwhile
    // are handled once this work is no longer running.
    const dde::HoldNotifications hold;
    serverWorkRunning_ = true;
    try {
        work();
        while (lookupAsked_) {
            lookupAsked_ = false;
            LookUpPriceHistory();
        }
    } catch (...) {
        // The error box ends what was asked meanwhile as well.
        serverWorkRunning_ = false;
        lookupAsked_ = false;
        throw;
    }
    serverWorkRunning_ = false;
}

bool TFormDravelin::StillFor(unsigned customer) const {
    return !shutDown_ && customerChanges_ == customer;
}

// Every query closes its dataset first: opening an open dataset does nothing,
// and the dataset may still hold the answer to whoever asked before. Both the
// close (its reset request) and the open wait on the server.
bool TFormDravelin::RunQuery(remote::TClientDataSet& dataSet, const std::string& statement,
                             unsigned customer) {
    dataSet.Close();
    if (!StillFor(customer))
        return false;
    dataSet.CommandText = statement;
    dataSet.Open();
    return StillFor(customer);
}

void TFormDravelin::FormShow(forms::TComponent*) {
    DdeClientItem1->SetDdeItem("DdeServerSaleItem1");
}

void TFormDravelin::DdeClientItem1Change(forms::TComponent*) {
    if (DdeClientItem1->Lines.Count() == 0)
        return;
    RunServerWork([this] { FollowAnnouncedText(); });
}

void TFormDravelin::FollowAnnouncedText() {
    const forms::TStringList& lines = DdeClientItem1->Lines;
    const std::string customerCode = lines.Strings(0);
    const bool hasBarcode = lines.Count() >= 2;
    const std::string barcode = hasBarcode ? lines.Strings(1) : std::string();

    bsSkinEdit1->SetText(customerCode); // its change handling runs to its end in here
    if (IsCloseCommand(customerCode) || shutDown_)
        return;

    const unsigned customer = customerChanges_;
    if (!RunQuery(*ClientDataSet1, CustomerNameStatement(customerCode), customer))
        return;
    bsSkinEdit2->SetText(ColumnText(*ClientDataSet1, 0));
    // A text of one line carries no barcode: the field keeps what it shows.
    if (hasBarcode)
        bsSkinEdit3->SetText(barcode);
}

void TFormDravelin::bsSkinEdit1Change(forms::TComponent*) {
    ++customerChanges_;
    if (IsCloseCommand(bsSkinEdit1->Text())) {
        Shutdown();
        return;
    }
    bsSkinTreeView1->Items.Clear();
}

void TFormDravelin::bsSkinEdit3ButtonClick(forms::TComponent*) {
    if (serverWorkRunning_) {
        lookupAsked_ = true;
        return;
    }
    RunServerWork([this] { LookUpPriceHistory(); });
}

void TFormDravelin::LookUpPriceHistory() {
    const std::string customerCode = bsSkinEdit1->Text();
    if (IsCloseCommand(customerCode)) {
        Shutdown();
        return;
    }
    if (shutDown_)
        return;
    const unsigned customer = customerChanges_;
    forms::TTreeNodes& items = bsSkinTreeView1->Items;
    const forms::TTreeUpdate oneRepaint(items);
    items.Clear();

    if (!RunQuery(*ClientDataSet1, ProductStatement(customerCode, bsSkinEdit3->Text()), customer))
        return;
    if (ClientDataSet1->RecordCount() == 0)
        return;
    for (; !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
        items.Add(ProductNodeText(ColumnText(*ClientDataSet1, 0), ColumnText(*ClientDataSet1, 1),
                                  ColumnText(*ClientDataSet1, 2)));
    }

    const std::vector<forms::TTreeNode*> productNodes = items.TopLevel();
    for (forms::TTreeNode* product : productNodes) {
        if (!RunQuery(*ClientDataSet2,
                      SaleLineStatement(ProductIdOfNode(product->Text()), customerCode), customer))
            return;
        if (ClientDataSet2->RecordCount() == 0)
            continue;
        for (; !ClientDataSet2->Eof(); ClientDataSet2->Next()) {
            items.AddChild(product, SaleLineNodeText(ColumnText(*ClientDataSet2, 0),
                                                     ColumnText(*ClientDataSet2, 1),
                                                     ColumnText(*ClientDataSet2, 2)));
        }
    }
}

void TFormDravelin::bsSkinEdit3KeyDown(forms::TComponent* sender, std::uint16_t& key,
                                       forms::TShiftState) {
    if (key == kEnterKey)
        bsSkinEdit3ButtonClick(sender);
}

void TFormDravelin::Shutdown() {
    shutDown_ = true;
    DdeClientConv1->CloseLink();
    DCOMConnection1->SetConnected(false);
    forms::Application->Terminate();
}
