#include "src/FrmDravelin.h"

#include "lib/forms/Exceptions.h"
#include "src/ComponentClasses.h"

TFormDravelin* FormDravelin = nullptr;

TFormDravelin::TFormDravelin(forms::TComponent* owner) : forms::TForm(owner) { RegisterComponentClasses(); }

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
        if (name == h.name) return [this, handler = h.handler](forms::TComponent* sender) { (this->*handler)(sender); };
    return nullptr;
}

forms::TKeyEvent TFormDravelin::KeyHandler(const std::string& name) {
    if (name != "bsSkinEdit3KeyDown") return nullptr;
    return [this](forms::TComponent* sender, std::uint16_t& key, forms::TShiftState shift) {
        bsSkinEdit3KeyDown(sender, key, shift);
    };
}

namespace {

template <class T>
void Bind(T*& field, forms::TComponent* component) {
    field = dynamic_cast<T*>(component);
    if (!field) throw forms::EReadError(component->Name + " is a " + component->ClassName() + ", not the field's class");
}

}  // namespace

void TFormDravelin::BindField(const std::string& name, forms::TComponent* c) {
#define DRAVELIN_FIELD(field) \
    if (name == #field) return Bind(field, c);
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

void TFormDravelin::FormShow(forms::TComponent*) {}

void TFormDravelin::DdeClientItem1Change(forms::TComponent*) {}

void TFormDravelin::bsSkinEdit1Change(forms::TComponent*) {}

void TFormDravelin::bsSkinEdit3ButtonClick(forms::TComponent*) {}

void TFormDravelin::bsSkinEdit3KeyDown(forms::TComponent*, std::uint16_t&, forms::TShiftState) {}

void TFormDravelin::Shutdown() {}
