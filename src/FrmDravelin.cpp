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

namespace {

constexpr std::uint16_t kEnterKey = 13;

// Every query closes its dataset first: opening an open dataset does nothing,
// and the dataset may still hold the answer to whoever asked before.
void RunQuery(remote::TClientDataSet& dataSet, const std::string& statement) {
    dataSet.Close();
    dataSet.CommandText = statement;
    dataSet.Open();
}

std::string ColumnText(const remote::TClientDataSet& dataSet, int column) {
    return dataSet.Fields[column].AsString();
}

} // namespace

void TFormDravelin::FormShow(forms::TComponent*) {
    DdeClientItem1->SetDdeItem("DdeServerSaleItem1");
}

void TFormDravelin::DdeClientItem1Change(forms::TComponent*) {
    const forms::TStringList& lines = DdeClientItem1->Lines;
    if (lines.Count() == 0)
        return;
    const std::string customerCode = lines.Strings(0);
    const bool hasBarcode = lines.Count() >= 2;
    const std::string barcode = hasBarcode ? lines.Strings(1) : std::string();

    bsSkinEdit1->SetText(customerCode); // its change handling runs to its end in here
    if (IsCloseCommand(customerCode))
        return;

    RunQuery(*ClientDataSet1, CustomerNameStatement(customerCode));
    bsSkinEdit2->SetText(ColumnText(*ClientDataSet1, 0));
    // A text of one line carries no barcode: the field keeps what it shows.
    if (hasBarcode)
        bsSkinEdit3->SetText(barcode);
}

void TFormDravelin::bsSkinEdit1Change(forms::TComponent*) {
    if (IsCloseCommand(bsSkinEdit1->Text())) {
        Shutdown();
        return;
    }
    bsSkinTreeView1->Items.Clear();
}

void TFormDravelin::bsSkinEdit3ButtonClick(forms::TComponent*) {
    if (IsCloseCommand(bsSkinEdit1->Text())) {
        Shutdown();
        return;
    }
    forms::TTreeNodes& items = bsSkinTreeView1->Items;
    const forms::TTreeUpdate oneRepaint(items);
    items.Clear();

    RunQuery(*ClientDataSet1, ProductStatement(bsSkinEdit1->Text(), bsSkinEdit3->Text()));
    if (ClientDataSet1->RecordCount() == 0)
        return;
    for (; !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
        items.Add(ProductNodeText(ColumnText(*ClientDataSet1, 0), ColumnText(*ClientDataSet1, 1),
                                  ColumnText(*ClientDataSet1, 2)));
    }

    const std::vector<forms::TTreeNode*> productNodes = items.TopLevel();
    for (forms::TTreeNode* product : productNodes) {
        RunQuery(*ClientDataSet2,
                 SaleLineStatement(ProductIdOfNode(product->Text()), bsSkinEdit1->Text()));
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
    DdeClientConv1->CloseLink();
    DCOMConnection1->SetConnected(false);
    forms::Application->Terminate();
}
