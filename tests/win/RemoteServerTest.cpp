// The remote-data layer against the real application server, KestroCom.exe,
// across processes: the demo queries, the calls the server receives (read
// from its request log), its fault switches, disconnecting. The late-bound
// path is forced by the in-process fake showing only the server's IDispatch.
#include "lib/forms/Exceptions.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DCOMConnection.h"
#include "lib/remote/OleErrors.h"
#include "partners/common/LogText.h"
#include "src/LookupTexts.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/FakeAppServer.h"
#include "tests/win/support/RaisedText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace remote;
using testsupport::AppServerLog;
using testsupport::FakeAppServer;
using testsupport::RaisedText;

// Opens datasets through a remote connection and checks two sides of the exchange: what the
// dataset holds or raises, and what the server wrote to its log. A test builds its window with
// MakeWindow, where the chosen Binding picks the class the connection asks for, and the two
// datasets share that connection. The server runs as long as something holds its object, so tests
// that follow its lifetime drop the connection and wait for the process to end before they go on.
// TearDown keeps the same order: window, log, fake, then COM.
const char kServerClass[] = "{7B3E9A15-2C4F-4D86-9E1A-5F0C8B2D6E43}";
const char kDispatchOnlyClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C11}";

// A call as the server's request log writes it.
std::string LogLine(const char* provider, int count, int options, const std::string& text,
                    const std::string& outcome) {
    // The parts must match the server's line character for character, so provider and text both go
    // through Quoted. An empty outcome leaves a line ending in "-> ", which serves as a prefix
    // when the outcome itself does not matter.
    return std::string("AS_GetRecords provider=") + partners::Quoted(provider) +
           " count=" + std::to_string(count) + " options=" + std::to_string(options) +
           " text=" + partners::Quoted(text) + " -> " + outcome;
}

enum class Binding { Vtable, Invoke };

// Holds the COM set-up, the IDispatch-only class and the log for one test. The window is left to
// the test, since its binding and the moment of its creation differ.
class RemoteServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        dispatchOnly_ = std::make_unique<FakeAppServer>(
            std::vector<FakeAppServer::Class>{
                {kDispatchOnlyClass, FakeAppServer::Shape::DispatchOnly, kServerClass}},
            nullptr);
        // A failed registration stops the test here, before a connection asks for the class and
        // fails with a less telling error.
        ASSERT_EQ(S_OK, dispatchOnly_->Registration());
        log_ = std::make_unique<AppServerLog>();
    }
    void TearDown() override {
        // The window goes first because its connection may still hold the server object, and
        // resetting the log waits for that process to end. The fake follows, once no connection
        // uses its class, and COM closes last, after the objects that need it.
        window_.reset();
        log_.reset(); // waits for the server to end
        dispatchOnly_.reset();
        CoUninitialize();
    }

    // The window's connection and datasets; the connection's class decides the binding.
    struct Window {
        // Setting the names and class connects nothing; the first Open or SetConnected(true) does.
        // The datasets are given the connection's address, so a Window has to stay where it was
        // built.
        explicit Window(Binding binding) {
            connection.ServerGUID = binding == Binding::Vtable ? kServerClass : kDispatchOnlyClass;
            names.Name = "ClientDataSet1";
            names.ProviderName = "DataSetProvider3";
            names.SetRemoteServer(&connection);
            sales.Name = "ClientDataSet2";
            sales.ProviderName = "DataSetProvider2";
            sales.SetRemoteServer(&connection);
        }
        // Declared before the datasets so that it is destroyed after them: they refer to it until
        // their own destructors have run.
        TDCOMConnection connection;
        TClientDataSet names;
        TClientDataSet sales;
    };
    // A second call builds the new window before the old one is destroyed, so a test that needs
    // the first server gone must reset window_ itself.
    Window& MakeWindow(Binding binding = Binding::Vtable) {
        window_ = std::make_unique<Window>(binding);
        return *window_;
    }

    std::unique_ptr<FakeAppServer> dispatchOnly_;
    std::unique_ptr<AppServerLog> log_;
    std::unique_ptr<Window> window_;
};

// Reads from the current row and leaves the dataset at its end, so a second call without reopening
// returns nothing. The query must give at least three columns.
std::vector<std::vector<std::string>> Rows(TClientDataSet& ds) {
    std::vector<std::vector<std::string>> rows;
    for (; !ds.Eof(); ds.Next())
        rows.push_back({ds.Fields[0].AsString(), ds.Fields[1].AsString(), ds.Fields[2].AsString()});
    return rows;
}

class BothBindings : public RemoteServerTest, public ::testing::WithParamInterface<Binding> {};

// The name function makes tests read as Remote/BothBindings.DemoQueries/Invoke instead of ending
// in an index, so one binding can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Remote, BothBindings, ::testing::Values(Binding::Vtable, Binding::Invoke),
                         [](const auto& info) {
                             return info.param == Binding::Vtable ? "Vtable" : "Invoke";
                         });

// The lookups of the window, as its handlers run them. Texts in code page 950;
// dates in the prefix's zh-TW settings ("yyyy/M/d", "tth:mm:ss").
TEST_P(BothBindings, DemoQueries) {
    // The expected texts below are raw bytes of this code page. Under another one they would
    // differ for reasons outside the remote layer, so the test stops here.
    ASSERT_EQ(950u, GetACP());
    Window& w = MakeWindow(GetParam());
    w.connection.SetConnected(true);

    w.names.Close();
    w.names.CommandText = CustomerNameStatement("C0001");
    w.names.Open();
    ASSERT_EQ(1, w.names.RecordCount());
    EXPECT_EQ("\xa5\x78\xa5\x5f\xa5\xc3\xc2\xd7\xb0\xd3\xa6\xe6", w.names.Fields[0].AsString());

    w.names.Close();
    w.names.CommandText = ProductStatement("C0001", "4710063021012");
    w.names.Open();
    EXPECT_EQ(2, w.names.RecordCount());
    // Vector equality compares order as well as content, so P003 has to arrive before P003S.
    std::vector<std::vector<std::string>> products = {
        {"P003", "\xa5\x78\xc6\x57\xb0\xe0\xb0\x73 330ml", "35"},
        {"P003S", "\xa5\x78\xc6\x57\xb0\xe0\xb0\x73 330ml \xab\x50\xbe\x50", "32"}};
    EXPECT_EQ(products, Rows(w.names));

    // The literals are split before the hour because a hex escape takes in the hex digits that
    // follow: "\xc8" directly before "9:07:00" would be read as the escape \xc89.
    const std::vector<std::vector<std::string>> saleLines = {{"2023/6/12 \xa4\x57\xa4\xc8"
                                                              "9:07:00",
                                                              "1", "16.49"},
                                                             {"2024/1/25 \xa4\x57\xa4\xc8"
                                                              "10:18:15",
                                                              "2", "17"}};
    w.sales.Close();
    w.sales.CommandText = SaleLineStatement("P002", "C0001");
    w.sales.Open();
    EXPECT_EQ(saleLines, Rows(w.sales));

    w.sales.Close();
    w.sales.CommandText = SaleLineStatement("P009", "C0002");
    w.sales.Open();
    ASSERT_EQ(3, w.sales.RecordCount());
    EXPECT_EQ("2023/1/23", w.sales.Fields[0].AsString()); // on the day alone
    EXPECT_EQ("1.25", w.sales.Fields[1].AsString());
    EXPECT_EQ("44.68", w.sales.Fields[2].AsString());

    w.sales.Close();
    w.sales.CommandText = SaleLineStatement("P002", "NOBODY");
    w.sales.Open();
    // No match is a normal answer: the open succeeds and the dataset stands at its end at once.
    EXPECT_EQ(0, w.sales.RecordCount());
    EXPECT_TRUE(w.sales.Eof());
}

// A statement that names a table "Syntax error near x.  " gets SQLite's
// "no such table: ..." with the dots and blanks at its end.
TEST_P(BothBindings, ServerDescriptionIsTrimmed) {
    Window& w = MakeWindow(GetParam());
    w.names.CommandText = "SELECT * FROM \"Syntax error near x.  \"";
    std::string message = RaisedText([&] { w.names.Open(); });
    // IDispatch::Invoke hands the description back in its own EXCEPINFO argument, so one exact
    // text is expected here. A vtable call relies on the separate error object.
    if (GetParam() == Binding::Invoke) {
        EXPECT_EQ("EOleException: no such table: Syntax error near x", message);
    } else {
        // Wine 8 drops the description of a vtable call across processes, so
        // the system's text for the server's E_FAIL stands in; on Windows the
        // description arrives.
        EXPECT_TRUE(message == "EOleException: no such table: Syntax error near x" ||
                    message == "EOleException: " + OleErrorMessage(E_FAIL))
            << message;
    }
    EXPECT_FALSE(w.names.Active());
    // Shows in the test output which of the two accepted vtable texts arrived.
    std::printf("%s: %s\n", GetParam() == Binding::Vtable ? "vtable" : "Invoke", message.c_str());
}

TEST_F(RemoteServerTest, OpenAndCloseAsTheServerSeesThem) {
    Window& w = MakeWindow();
    const std::string statement = CustomerNameStatement("C0001");
    w.names.CommandText = statement;
    w.names.Open();
    w.names.Close();
    w.names.Close(); // closed: nothing more

    // Opening asks with count=-1 and options=1 and carries the statement; closing sends count=0
    // and options=2 with an empty text. The second Close adds no line.
    std::vector<std::string> expected = {
        LogLine("DataSetProvider3", -1, 1, statement, "rows=1"),
        LogLine("DataSetProvider3", 0, 2, "", "rows=0"),
    };
    EXPECT_EQ(expected, log_->CallLines());
    for (const std::string& line : log_->Lines())
        std::printf("log: %s\n", line.c_str());

    // Destroyed while open: no reset.
    log_->Clear();
    w.sales.CommandText = SaleLineStatement("P002", "C0001");
    w.sales.Open();
    window_.reset();
    // The release is logged as the connection goes, so the log is read after the process has
    // ended.
    ASSERT_TRUE(AppServerLog::WaitForServerExit());
    std::vector<std::string> lines = log_->Lines();
    // The datasets share one server object, made before the log was cleared, so no CreateInstance
    // line is due. That leaves the query and the release; a reset would be a third line.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(LogLine("DataSetProvider2", -1, 1, SaleLineStatement("P002", "C0001"), "rows=2"),
              lines[0]);
    EXPECT_EQ(0u, lines[1].find("Release -> object"));
}

TEST_F(RemoteServerTest, NoResetAfterNoResetCallPacket) {
    log_->SetFault("noreset");
    Window& w = MakeWindow();
    w.names.CommandText = CustomerNameStatement("C0001");
    w.names.Open();
    EXPECT_EQ(1, w.names.RecordCount());
    w.names.Close();
    // The fault shows up in the outcome of the opening call, and the missing second line proves
    // that Close sent nothing.
    EXPECT_EQ(std::vector<std::string>{LogLine("DataSetProvider3", -1, 1, w.names.CommandText,
                                               "rows=1 fault=noreset")},
              log_->CallLines());
}

TEST_F(RemoteServerTest, FaultAnswersRaiseTheirTextsAndCloseStillResets) {
    struct Case {
        const char* fault;
        const char* message;
    };
    const Case cases[] = {
        {"null", "EDatabaseError: ClientDataSet1: Missing data provider or data packet"},
        {"short", "EDatabaseError: Invalid data packet"},
        {"malformed", "EDatabaseError: Invalid data packet"},
    };
    // Each round sets the fault and clears the log with no server running, then ends its own
    // server, so neither lines nor state pass to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        log_->SetFault(c.fault);
        log_->Clear();
        {
            Window& w = MakeWindow();
            w.names.CommandText = CustomerNameStatement("C0001");
            EXPECT_EQ(c.message, RaisedText([&] { w.names.Open(); }));
            EXPECT_FALSE(w.names.Active());
            // The dataset is not active, yet this Close reaches the server, because the failed
            // open had already made its call there.
            w.names.Close();
            std::vector<std::string> calls = log_->CallLines();
            ASSERT_EQ(2u, calls.size());
            // The empty outcome turns the expected line into a prefix, so whatever the server
            // reports after "-> " is accepted.
            EXPECT_EQ(0u, calls[1].find(LogLine("DataSetProvider3", 0, 2, "", "")));
            std::printf("%s: %s\n", c.fault, c.message);
            window_.reset();
        }
        ASSERT_TRUE(AppServerLog::WaitForServerExit());
    }
}

TEST_F(RemoteServerTest, DisconnectThenOpenMakesANewServerObject) {
    Window& w = MakeWindow();
    w.connection.SetConnected(true);
    w.names.CommandText = CustomerNameStatement("C0001");
    w.names.Open();
    // Taken while the server still runs; later it is compared with the id of the process that the
    // second Open starts.
    const unsigned long firstServer = AppServerLog::RunningServerId();
    w.connection.SetConnected(false);
    ASSERT_TRUE(AppServerLog::WaitForServerExit());
    EXPECT_TRUE(w.names.Active()); // the rows stay
    EXPECT_EQ(1, w.names.RecordCount());
    w.names.Close(); // the server is gone: no reset
    // Open connects again by itself and reuses the CommandText set before the disconnect.
    w.names.Open();
    EXPECT_TRUE(w.connection.Connected());
    EXPECT_NE(0u, AppServerLog::RunningServerId());
    EXPECT_NE(firstServer, AppServerLog::RunningServerId());

    // Create, query, release, then a new object for the second query; no reset between.
    std::vector<std::string> lines = log_->Lines();
    for (const std::string& line : lines)
        std::printf("log: %s\n", line.c_str());
    const char* starts[] = {"CreateInstance -> object", "AS_GetRecords", "Release -> object",
                            "CreateInstance -> object", "AS_GetRecords"};
    // Stops before starts[i] could be read past its five entries. The second object has no Release
    // line yet because the window still holds it.
    ASSERT_EQ(5u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(0u, lines[i].find(starts[i])) << lines[i];
}

} // namespace
