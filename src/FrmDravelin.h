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

    forms::TbsSkinForm* bsSkinForm1 = nullptr;
    forms::TbsSkinData* bsSkinData1 = nullptr;
    forms::TbsCompressedStoredSkin* bsCompressedStoredSkin1 = nullptr;
    forms::TbsSkinPanel* bsSkinPanel1 = nullptr;
    forms::TbsSkinPanel* bsSkinPanel2 = nullptr;
    forms::TbsSkinPanel* bsSkinPanel3 = nullptr;
    forms::TbsSkinStdLabel* bsSkinStdLabel1 = nullptr;
    forms::TbsSkinEdit* bsSkinEdit1 = nullptr;
    forms::TbsSkinStdLabel* bsSkinStdLabel2 = nullptr;
    forms::TbsSkinEdit* bsSkinEdit2 = nullptr;
    forms::TbsSkinTreeView* bsSkinTreeView1 = nullptr;
    forms::TbsSkinScrollBar* bsSkinScrollBar1 = nullptr;
    forms::TbsSkinScrollBar* bsSkinScrollBar2 = nullptr;
    dde::TDdeClientConv* DdeClientConv1 = nullptr;
    dde::TDdeClientItem* DdeClientItem1 = nullptr;
    remote::TDCOMConnection* DCOMConnection1 = nullptr;
    remote::TClientDataSet* ClientDataSet1 = nullptr;
    remote::TClientDataSet* ClientDataSet2 = nullptr;
    forms::TbsSkinStdLabel* bsSkinStdLabel3 = nullptr;
    forms::TbsSkinEdit* bsSkinEdit3 = nullptr;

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
