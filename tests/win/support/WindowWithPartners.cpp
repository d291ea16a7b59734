/*
 * The log, the manager and the server session are static and outlive the single test, while form_
 * is built and destroyed around each one. SetUp gives the manager its item before the form exists
 * and clears the log last, so requests made while showing the form are gone.
 */
#include "tests/win/support/WindowWithPartners.h"

namespace testsupport {

AppServerLog* WindowWithPartners::server_ = nullptr;
ManagerControl* WindowWithPartners::manager_ = nullptr;
std::unique_ptr<ServerSession> WindowWithPartners::session_;

void WindowWithPartners::SetUpTestSuite() {
    CoInitialize(nullptr);
    server_ = new AppServerLog;
    manager_ = new ManagerControl;
    ASSERT_TRUE(manager_->Start());
    KeepServerRunning();
}

void WindowWithPartners::TearDownTestSuite() {
    // Released first, while COM is still initialized on this thread.
    session_.reset();
    delete manager_;
    manager_ = nullptr;
    delete server_;
    server_ = nullptr;
    CoUninitialize();
}

void WindowWithPartners::KeepServerRunning() {
    // The new session is built before the assignment destroys the old one, so a repeated call
    // leaves no gap.
    session_ = std::make_unique<ServerSession>(kServerClass);
}

void WindowWithPartners::SetUp() {
    ASSERT_TRUE(manager_->SetItem(kFirstText));
    form_ = std::make_unique<FormUnderTest>();
    form_->Form().Show();
    server_->Clear();
}

void WindowWithPartners::TearDown() {
    form_.reset();
}

std::string WindowWithPartners::Field(forms::TbsSkinEdit* edit) {
    return ControlText(edit->Handle());
}

std::vector<TreeItem> WindowWithPartners::Tree() const {
    return ReadTree(Form().bsSkinTreeView1->Handle());
}

void WindowWithPartners::PressEnter() {
    PostMessageA(Form().bsSkinEdit3->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    form_->App().ProcessMessages();
}

} // namespace testsupport
