// The fixture for "the window from its description with both partners": the
// real Quendal.exe, started once for the test file, announcing kFirstText when
// each test's window is shown, and the real KestroCom.exe, kept running
// between the windows by an object of the test's own, whose request log the
// tests read (emptied once the window is up). A new window for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/FormUnderTest.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/ServerCalls.h"
#include "tools/probe/WindowProbe.h"

namespace testsupport {

class WindowWithPartners : public ::testing::Test {
public:
    static constexpr const char* kFirstText = "C0001\r\n4710063021012\r\n";
    static constexpr const char* kServerClass = "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // An object of the test's own keeps the server running between the windows.
    static void KeepServerRunning();

    void SetUp() override;
    void TearDown() override;

    TFormDravelin& Form() const { return form_->Form(); }
    static std::string Field(forms::TbsSkinEdit* edit);
    std::vector<TreeItem> Tree() const;
    // Enter in the barcode field, through the window's own message handling;
    // the lookup ends before the key's message has been handled.
    void PressEnter();

    static AppServerLog* server_;
    static ManagerControl* manager_;
    static std::unique_ptr<ServerSession> session_;
    std::unique_ptr<FormUnderTest> form_;
};

} // namespace testsupport
