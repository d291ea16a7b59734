// TFormDravelin: the price-history window. Its components come from its
// window description (resource TFORMDRAVELIN); its handlers, bound there by
// name, hold the program's own logic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lib/dde/DdeClientConv.h"
#include "lib/dde/DdeClientItem.h"
#include "lib/forms/CompressedStoredSkin.h"
#include "lib/forms/Edit.h"
#include "lib/forms/Form.h"
#include "lib/forms/Label.h"
#include "lib/forms/Panel.h"
#include "lib/forms/ScrollBar.h"
#include "lib/forms/SkinData.h"
#include "lib/forms/SkinForm.h"
#include "lib/forms/TreeView.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/DCOMConnection.h"

class TFormDravelin : public forms::TForm {
public:
    explicit TFormDravelin(forms::TComponent* owner);
    const char* ClassName() const override { return "TFormDravelin"; }

    // The fields carry the names the window description gives its components.
    forms::TbsSkinForm* bsSkinForm1 = nullptr; // the skinned frame: caption bar and its buttons
    forms::TbsSkinData* bsSkinData1 = nullptr; // the skin the controls are drawn with
    forms::TbsCompressedStoredSkin* bsCompressedStoredSkin1 = nullptr; // the skin's stored data
    forms::TbsSkinPanel* bsSkinPanel1 = nullptr;         // top: the three labelled fields
    forms::TbsSkinPanel* bsSkinPanel2 = nullptr;         // middle: the tree and its scroll bars
    forms::TbsSkinPanel* bsSkinPanel3 = nullptr;         // an empty strip at the bottom
    forms::TbsSkinStdLabel* bsSkinStdLabel1 = nullptr;   // "customer code" label
    forms::TbsSkinEdit* bsSkinEdit1 = nullptr;           // customer code, as announced
    forms::TbsSkinStdLabel* bsSkinStdLabel2 = nullptr;   // "customer name" label
    forms::TbsSkinEdit* bsSkinEdit2 = nullptr;           // customer name, looked up
    forms::TbsSkinTreeView* bsSkinTreeView1 = nullptr;   // products and their past sale lines
    forms::TbsSkinScrollBar* bsSkinScrollBar1 = nullptr; // the tree's horizontal scroll bar
    forms::TbsSkinScrollBar* bsSkinScrollBar2 = nullptr; // the tree's vertical scroll bar
    dde::TDdeClientConv* DdeClientConv1 = nullptr;       // conversation with the manager
    dde::TDdeClientItem* DdeClientItem1 = nullptr;       // the announced code and barcode
    remote::TDCOMConnection* DCOMConnection1 = nullptr;  // the application server
    remote::TClientDataSet* ClientDataSet1 = nullptr;    // customer name, then the products
    remote::TClientDataSet* ClientDataSet2 = nullptr;    // a product's past sale lines
    forms::TbsSkinStdLabel* bsSkinStdLabel3 = nullptr;   // "product number" label
    forms::TbsSkinEdit* bsSkinEdit3 = nullptr;           // barcode; Enter or its button looks up

    void FormShow(forms::TComponent* Sender);
    void DdeClientItem1Change(forms::TComponent* Sender);
    void bsSkinEdit1Change(forms::TComponent* Sender);
    void bsSkinEdit3ButtonClick(forms::TComponent* Sender);
    void bsSkinEdit3KeyDown(forms::TComponent* Sender, std::uint16_t& Key,
                            forms::TShiftState Shift);
    void Shutdown();

    forms::TNotifyEvent NotifyHandler(const std::string& name) override;
    forms::TKeyEvent KeyHandler(const std::string& name) override;
    void BindField(const std::string& name, forms::TComponent* component) override;

private:
    // The server work, one at a time (see FrmDravelin.cpp).
    void RunServerWork(const std::function<void()>& work);
    void FollowAnnouncedText();
    void LookUpPriceHistory();
    bool RunQuery(remote::TClientDataSet& dataSet, const std::string& statement, unsigned customer);
    bool StillFor(unsigned customer) const;

    bool serverWorkRunning_ = false;
    bool lookupAsked_ = false; // Enter or the button while server work ran
    bool shutDown_ = false;
    unsigned customerChanges_ = 0;
};

extern TFormDravelin* FormDravelin;
