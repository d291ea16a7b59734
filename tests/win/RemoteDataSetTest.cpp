// The remote-data layer against server objects in this process: they reach
// what the real server cannot (an object without IAppServer or without
// IDispatch, type information that puts AS_GetRecords elsewhere or none,
// broken answers, an error description through a vtable call without
// marshaling, a disconnect while a call waits, counting the objects made and
// released).
#include "lib/forms/Exceptions.h"
#include "lib/remote/AppServer.h"
#include "lib/remote/ClientDataSet.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DCOMConnection.h"
#include "lib/remote/DataPacket.h"
#include "lib/remote/OleErrors.h"
#include "lib/remote/ResultPacket.h"
#include "tests/win/support/FakeAppServer.h"
#include "tests/win/support/RaisedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace remote;
using testsupport::FakeAppServer;
using testsupport::RaisedText;

using Shape = FakeAppServer::Shape;
using Call = FakeAppServer::Call;
// How the server objects answer every call, the reset included.
using Script = FakeAppServer::Reply;

// Shared by the tests and the server callback, which returns a copy at each call. A test can
// therefore change the answer between two calls, and the change counts from the next call on.
Script script;
// Tests store lambdas here that capture their locals by reference, so SetUp empties it before
// another test can make a call. An empty function is skipped.
std::function<void()> duringCall; // runs inside each call, as a message would
// Borrowed from the fixture's server_; it is set only between SetUp and TearDown.
FakeAppServer* fake = nullptr;

const char kAppServerClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C01}";
const char kMovedSlotClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C04}";
const char kNoTypeInfoClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C05}";
const char kDispatchOnlyClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C02}";
const char kNoDispatchClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9C03}";
// Left out of the list SetUp gives to FakeAppServer, so that creating it fails.
const char kUnregisteredClass[] = "{D3A1F6E0-5B7C-4E2A-9C1D-0F3E5A7B9CFF}";

// NoDispatch leaves the switch by break and meets the return at the end, so each path returns a
// value. There is no default case, which lets a compiler warn when a new Shape is not handled.
const char* ClassOf(Shape shape) {
    switch (shape) {
    case Shape::AppServer:
        return kAppServerClass;
    case Shape::MovedSlot:
        return kMovedSlotClass;
    case Shape::NoTypeInfo:
        return kNoTypeInfoClass;
    case Shape::DispatchOnly:
        return kDispatchOnlyClass;
    case Shape::NoDispatch:
        break;
    }
    return kNoDispatchClass;
}

Column TextColumn(const char* name) {
    Column column;
    column.Name = name;
    column.Kind = FieldKind::Text;
    return column;
}

// The result of a name-and-sales query: text (Big5), float, date and time, integer.
std::vector<uint8_t> SalesPacket(bool noResetCall = false) {
    // The cells of a row stand in the order of these columns. The second row covers what the first
    // does not: a Null text, negative numbers and a date without a time.
    std::vector<Column> columns(4);
    columns[0].Name = "CUST_NAME";
    columns[0].Kind = FieldKind::Text;
    columns[0].Width = 20;
    columns[1].Name = "QTY";
    columns[1].Kind = FieldKind::Float;
    columns[2].Name = "BILL_DATE";
    columns[2].Kind = FieldKind::DateTime;
    columns[3].Name = "PROD_ID";
    columns[3].Kind = FieldKind::Int32;
    std::vector<Row> rows = {
        {std::string("\xa4\xfd\xa4\x70\xa9\xfa"), 12.5, MakeDateTime(2024, 3, 5, 14, 30, 0),
         int64_t{7}},
        {Null{}, -0.25, MakeDateTime(2023, 12, 31), int64_t{-42}},
    };
    WriteOptions options;
    options.NoResetCall = noResetCall;
    return WriteDataPacket(columns, rows, options);
}

// Gives each test a fresh COM apartment, script and server. COM comes first and goes last, because
// the server objects live inside it.
class RemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialised on this
        // thread; that call needs its CoUninitialize as well.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        script = Script{};
        script.bytes = SalesPacket();
        duringCall = nullptr;
        server_ = std::make_unique<FakeAppServer>(
            std::vector<FakeAppServer::Class>{{kAppServerClass, Shape::AppServer},
                                              {kMovedSlotClass, Shape::MovedSlot},
                                              {kNoTypeInfoClass, Shape::NoTypeInfo},
                                              {kDispatchOnlyClass, Shape::DispatchOnly},
                                              {kNoDispatchClass, Shape::NoDispatch}},
            [](const Call&) {
                // Runs before the script is copied, so the hook acts while the caller still waits
                // for its answer.
                if (duringCall)
                    duringCall();
                return script;
            });
        fake = server_.get();
        // Most tests create their objects by class id, so nothing after this would mean much if
        // the registration failed.
        ASSERT_EQ(S_OK, fake->Registration());
    }
    void TearDown() override {
        fake = nullptr;
        // Destroyed explicitly, since the member itself would outlive CoUninitialize.
        server_.reset();
        CoUninitialize();
    }

    std::unique_ptr<FakeAppServer> server_;
};

// A connection and one dataset as the window has them.
struct Window {
    // Only sets properties and makes no object; the connection is made when the dataset opens or a
    // test connects it.
    explicit Window(Shape shape) {
        connection.ServerGUID = ClassOf(shape);
        dataSet.Name = "ClientDataSet1";
        dataSet.ProviderName = "DataSetProvider3";
        dataSet.SetRemoteServer(&connection);
    }
    // Declared before the dataset and so destroyed after it: the dataset still has a live
    // connection while it goes.
    TDCOMConnection connection;
    TClientDataSet dataSet;
};

// Runs each test twice: once on an object that is called through its vtable, once on one that
// offers only IDispatch. The expectations are the same except for earlyBound.
class BothPaths : public RemoteTest, public ::testing::WithParamInterface<Shape> {};

INSTANTIATE_TEST_SUITE_P(Remote, BothPaths,
                         ::testing::Values(Shape::AppServer, Shape::DispatchOnly),
                         [](const auto& info) {
                             // Becomes the end of the test name, so a failure shows which path
                             // broke.
                             return info.param == Shape::AppServer ? "Vtable" : "Invoke";
                         });

TEST_P(BothPaths, OpenSendsTheQueryAndHoldsEveryRowCloseResets) {
    Window w(GetParam());
    // "...CUST_ID='客01'" in code page 950.
    w.dataSet.CommandText = "select CUST_NAME from CUSTOMER where CUST_ID='\xab\xc8"
                            "01'";
    // Nothing has connected yet, so this also makes the server object.
    w.dataSet.Open();

    // ASSERT rather than EXPECT, because calls[0] is read next.
    ASSERT_EQ(1u, fake->calls.size());
    const Call& open = fake->calls[0];
    EXPECT_EQ(GetParam() == Shape::AppServer, open.earlyBound);
    EXPECT_EQ(L"DataSetProvider3", open.provider);
    EXPECT_EQ(-1, open.count);
    EXPECT_EQ(1, open.options);
    // The two bytes AB C8 of the command text must arrive as the one character U+5BA2. The literal
    // is split because a hex escape takes in the hex digits after it: joined to 01 it would be
    // read as 5ba201.
    EXPECT_EQ(L"select CUST_NAME from CUSTOMER where CUST_ID='\x5ba2"
              L"01'",
              open.commandText);
    // An open sends VT_NULL for the parameters while the reset below sends VT_EMPTY, so the two
    // must not share one variant.
    EXPECT_EQ(VT_NULL, open.params);
    EXPECT_EQ(VT_EMPTY, open.ownerData);

    TClientDataSet& ds = w.dataSet;
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(2, ds.RecordCount());
    // Open already stands on the first row; no separate move is needed before reading.
    ASSERT_FALSE(ds.Eof());
    // Regional settings of the test prefix (zh-TW under Wine): "yyyy/M/d" and "tth:mm:ss".
    EXPECT_EQ("\xa4\xfd\xa4\x70\xa9\xfa", ds.Fields[0].AsString());
    EXPECT_EQ("12.5", ds.Fields[1].AsString());
    // 14:30 on 5 March 2024 comes out in the 12-hour form, the afternoon marker in Big5 followed
    // by 2:30:00. The literal is split so that the 2 does not join the hex escape.
    EXPECT_EQ("2024/3/5 \xa4\x55\xa4\xc8"
              "2:30:00",
              ds.Fields[2].AsString());
    EXPECT_EQ("7", ds.Fields[3].AsString());
    ds.Next();
    ASSERT_FALSE(ds.Eof());
    // A Null cell reads as an empty string.
    EXPECT_EQ("", ds.Fields[0].AsString());
    EXPECT_EQ("-0.25", ds.Fields[1].AsString());
    // A value at midnight shows the date alone, without a time part.
    EXPECT_EQ("2023/12/31", ds.Fields[2].AsString());
    EXPECT_EQ("-42", ds.Fields[3].AsString());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    // Past the last row a field still exists and reads as empty instead of raising.
    EXPECT_EQ("", ds.Fields[0].AsString());

    ds.Open(); // open already: nothing is sent
    EXPECT_EQ(1u, fake->calls.size());

    ds.Close();
    ASSERT_EQ(2u, fake->calls.size());
    const Call& reset = fake->calls[1];
    EXPECT_EQ(GetParam() == Shape::AppServer, reset.earlyBound);
    EXPECT_EQ(L"DataSetProvider3", reset.provider);
    EXPECT_EQ(0, reset.count);
    EXPECT_EQ(2, reset.options);
    // The reset carries no command text, although CommandText still holds the query.
    EXPECT_EQ(L"", reset.commandText);
    EXPECT_EQ(VT_EMPTY, reset.params);
    EXPECT_EQ(VT_EMPTY, reset.ownerData);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(0, ds.RecordCount());
    EXPECT_TRUE(ds.Eof());

    ds.Close(); // closed already: nothing is sent
    EXPECT_EQ(2u, fake->calls.size());
}

TEST_P(BothPaths, EmptyResultStandsAtEof) {
    // One column and no rows: the packet is valid, so Open succeeds, and the field can be reached
    // although there is no row to read.
    script.bytes = WriteDataPacket({TextColumn("CUST_NAME")}, {});
    Window w(GetParam());
    w.dataSet.Open();
    EXPECT_EQ(0, w.dataSet.RecordCount());
    EXPECT_TRUE(w.dataSet.Eof());
    EXPECT_EQ("", w.dataSet.Fields[0].AsString());
}

// One answer of the server and the error that Open must turn it into.
struct BadAnswer {
    const char* what;
    Script script;
    const char* message; // class: message
};

std::vector<BadAnswer> BadAnswers() {
    // Keeps the first n bytes of a good packet. n must not exceed the packet's size, or resize
    // would append zeros instead of cutting.
    auto bytes = [](size_t n) {
        Script s;
        s.bytes = SalesPacket();
        s.bytes.resize(n);
        return s;
    };
    // The default code serves the entries that have a description; the entries whose text is built
    // from the code pass their own.
    auto answer = [](Script::Answer a, std::string description = {}, HRESULT code = E_FAIL) {
        Script s;
        s.answer = a;
        s.description = std::move(description);
        s.code = code;
        return s;
    };
    Script wrongSignature;
    wrongSignature.bytes = SalesPacket();
    // Flips all the bits of the first byte, so it differs from the right one whatever that is.
    wrongSignature.bytes[0] ^= 0xFF;
    // An upper bound is one less than the size, so bound 20 means 21 bytes. Trailing stops, blanks
    // and control characters are cut from a description: "PRODUKT\r\n..\t\x01" ends at PRODUKT. If
    // nothing is left, as with ". .\r\n", the code is shown in hex instead. Only the null answer's
    // message names the dataset.
    return {
        {"null", answer(Script::Answer::Null),
         "EDatabaseError: ClientDataSet1: Missing data provider or data packet"},
        {"text", answer(Script::Answer::Text), "EDatabaseError: Invalid data packet"},
        {"empty array", bytes(0), "EDatabaseError: Invalid data packet"},
        {"upper bound 20", bytes(21), "EDatabaseError: Invalid data packet"},
        {"upper bound 21, cut header", bytes(22), "EDatabaseError: Invalid data packet"},
        {"cut in the rows", bytes(SalesPacket().size() - 3), "EDatabaseError: Invalid data packet"},
        {"wrong signature", wrongSignature, "EDatabaseError: Invalid data packet"},
        {"description", answer(Script::Answer::Error, "Syntax error near x.  "),
         "EOleException: Syntax error near x"},
        {"description with line ends and stops",
         answer(Script::Answer::Error, "no such table: PRODUKT\r\n..\t\x01"),
         "EOleException: no such table: PRODUKT"},
        {"no description", answer(Script::Answer::Error, "", HRESULT(0x80041234)),
         "EOleException: OLE error 80041234"},
        {"only stops and blanks", answer(Script::Answer::Error, ". .\r\n", HRESULT(0x80041234)),
         "EOleException: OLE error 80041234"},
    };
}

TEST_P(BothPaths, BadAnswersRaiseTheirTextsLeaveTheDataSetClosedAndCloseStillResets) {
    for (const BadAnswer& bad : BadAnswers()) {
        SCOPED_TRACE(bad.what);
        script = bad.script;
        // The fake lives for the whole test, so the calls of the previous entry must go before the
        // counts below can hold.
        fake->calls.clear();
        // Made anew for each entry, so no connection or state of a failed open carries over.
        Window w(GetParam());
        EXPECT_EQ(bad.message, RaisedText([&] { w.dataSet.Open(); }));
        EXPECT_FALSE(w.dataSet.Active());
        EXPECT_EQ(0, w.dataSet.RecordCount());
        // The reset goes out although the dataset never opened; its own
        // failure (the script answers it too) is swallowed.
        w.dataSet.Close();
        ASSERT_EQ(2u, fake->calls.size());
        EXPECT_EQ(2, fake->calls[1].options);
        // A failed reset is not tried again: the count stays at two, one open and one reset.
        w.dataSet.Close();
        EXPECT_EQ(2u, fake->calls.size());
    }
}

TEST_P(BothPaths, ServerErrorKeepsItsCode) {
    script.answer = Script::Answer::Error;
    script.description = "boom";
    script.code = HRESULT(0x80041234);
    Window w(GetParam());
    try {
        w.dataSet.Open();
        FAIL() << "no exception";
    } catch (const remote::EOleException& e) {
        // The cast turns the unsigned literal into a long, the type to compare with ErrorCode;
        // where long has 32 bits both are the same negative number.
        EXPECT_EQ(long(0x80041234), e.ErrorCode());
    }
}

TEST_P(BothPaths, NoResetCallPacketIsClosedWithoutReset) {
    script.bytes = SalesPacket(true);
    Window w(GetParam());
    w.dataSet.Open();
    w.dataSet.Close();
    // Only the open was sent. The property comes with the packet, so it is known by the time of
    // Close.
    EXPECT_EQ(1u, fake->calls.size());
    // The next answer without the property brings the reset back.
    script.bytes = SalesPacket(false);
    w.dataSet.Open();
    w.dataSet.Close();
    // One call from the first round, then an open and a reset from the second.
    EXPECT_EQ(3u, fake->calls.size());
}

// A disconnect while a call waits on the server (a shutdown run by a message
// that the wait dispatched): the call keeps its own hold on the object, ends
// normally, and the object goes once it has returned.
TEST_P(BothPaths, ADisconnectWhileACallWaitsLetsTheCallEndAndThenLetsGo) {
    Window w(GetParam());
    // No object count can be -1, so a hook that did not run would show in the check below.
    int aliveInside = -1;
    // Runs on the server's side of the call, before Open has its answer.
    duringCall = [&] {
        w.connection.SetConnected(false);
        aliveInside = fake->objectsAlive;
    };
    w.dataSet.Open();
    EXPECT_EQ(1, aliveInside) << "released under the running call";
    // The call's own hold was the last one and went when the call returned.
    EXPECT_EQ(0, fake->objectsAlive);
    // The answer that arrived after the disconnect is still decoded and kept.
    EXPECT_TRUE(w.dataSet.Active());
    EXPECT_EQ(2, w.dataSet.RecordCount());
    w.dataSet.Close();
    EXPECT_EQ(1u, fake->calls.size()) << "the dataset let go of the object: no reset";

    // The same while the reset of a Close waits.
    duringCall = nullptr;
    // Connects again and makes a second object. The hook was emptied first so that this open runs
    // undisturbed.
    w.dataSet.Open();
    aliveInside = -1;
    duringCall = [&] {
        w.connection.SetConnected(false);
        aliveInside = fake->objectsAlive;
    };
    w.dataSet.Close();
    // Two opens and this reset; the Close in between sent nothing.
    ASSERT_EQ(3u, fake->calls.size());
    EXPECT_EQ(2, fake->calls[2].options);
    EXPECT_EQ(1, aliveInside);
    EXPECT_EQ(0, fake->objectsAlive);
    EXPECT_FALSE(w.dataSet.Active());
}

// The vtable is called only when the object's type information confirms the
// slot of AS_GetRecords; the type information is asked for once per object.
TEST_F(RemoteTest, TheVtableIsCalledOnlyWhereTheTypeInformationPutsGetRecords) {
    // MovedSlot has type information that does not confirm the slot, and NoTypeInfo has none to
    // ask. Both must fall back to Invoke and still deliver the rows.
    const struct {
        Shape shape;
        bool earlyBound;
        int typeInfoAsked;
    } cases[] = {
        {Shape::AppServer, true, 1}, {Shape::MovedSlot, false, 1}, {Shape::NoTypeInfo, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ClassOf(c.shape));
        fake->calls.clear();
        fake->typeInfoAsked = 0;
        Window w(c.shape);
        // Shares the connection and thus the object, which shows that the answer about the slot is
        // kept per object and not per dataset.
        TClientDataSet second;
        second.SetRemoteServer(&w.connection);
        w.dataSet.Open();
        second.Open();
        w.dataSet.Close();
        w.dataSet.Open();
        // Three calls from the window's dataset (open, reset, open) and one from the second. The
        // type information is still asked for once at most.
        ASSERT_EQ(4u, fake->calls.size());
        for (const Call& call : fake->calls)
            EXPECT_EQ(c.earlyBound, call.earlyBound);
        EXPECT_EQ(2, w.dataSet.RecordCount());
        EXPECT_EQ(c.typeInfoAsked, fake->typeInfoAsked);
    }
}

// What the dataset's Open decodes: every failure is "Invalid data packet",
// and the array is unlocked again (a locked array cannot be destroyed).
TEST_F(RemoteTest, EveryFailureToDecodeIsAnInvalidPacketAndLeavesTheArrayUnlocked) {
    std::vector<uint8_t> cut = SalesPacket();
    cut.resize(cut.size() - 3);
    // No columns, so each row takes one byte and a row count as large as the
    // bytes passes the size check, but more rows than a vector can hold.
    const size_t rows = std::vector<Row>().max_size() + 1;
    std::vector<uint8_t> header = WriteDataPacket({}, {});
    const uint32_t count = static_cast<uint32_t>(rows);
    // Overwrites the row count in bytes 14 to 17 of the header. memcpy is used because that offset
    // need not be aligned for a uint32_t.
    std::memcpy(&header[14], &count, sizeof count);
    const struct {
        const char* what;
        const std::vector<uint8_t>& bytes;
        size_t size;
    } cases[] = {{"cut in the rows", cut, cut.size()},
                 {"more rows than can be held", header, header.size() + rows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // c.size can be larger than the bytes copied in: the second case needs one byte of array
        // for each claimed row, or the size check would reject it before the rows are reserved.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(c.size));
        ASSERT_NE(nullptr, array);
        void* data = nullptr;
        ASSERT_EQ(S_OK, SafeArrayAccessData(array, &data));
        std::memcpy(data, c.bytes.data(), c.bytes.size());
        // The test's own lock must go first, or the SafeArrayDestroy below would fail because of
        // it.
        SafeArrayUnaccessData(array);
        // Filled in by hand and not cleared afterwards: the test keeps the array and destroys it
        // itself.
        VARIANT result;
        result.vt = VT_ARRAY | VT_UI1;
        result.parray = array;
        EXPECT_EQ("EDatabaseError: Invalid data packet",
                  RaisedText([&] { ReadResultPacket(result); }));
        // With a lock left over this would return DISP_E_ARRAYISLOCKED instead of S_OK.
        EXPECT_EQ(S_OK, SafeArrayDestroy(array));
    }
}

TEST_F(RemoteTest, DestroyedDataSetSendsNoResetAndLetsGoOfTheServer) {
    TDCOMConnection connection;
    connection.ServerGUID = kAppServerClass;
    {
        TClientDataSet dataSet;
        dataSet.SetRemoteServer(&connection);
        dataSet.Open();
    }
    // Only the open. Destroying an open dataset differs from Close, which would have sent a reset.
    EXPECT_EQ(1u, fake->calls.size());
    connection.SetConnected(false);
    // The count reaches zero only if the dataset gave up its own hold, since the disconnect
    // releases just what the connection and its attached datasets have.
    EXPECT_EQ(0, fake->objectsAlive);
}

TEST_F(RemoteTest, FieldOutsideTheColumnsIsAListError) {
    Window w(Shape::AppServer);
    w.dataSet.Open();
    EXPECT_EQ("7", w.dataSet.Fields[3].AsString());
    // The packet has four columns, so 3 is the last valid index and 4 the first one outside.
    EXPECT_EQ("EListError: List index out of bounds (4)", RaisedText([&] { w.dataSet.Fields[4]; }));
    EXPECT_EQ("EListError: List index out of bounds (-1)",
              RaisedText([&] { w.dataSet.Fields[-1]; }));
    // Three columns this time. Index 3, valid a moment ago, must now fail, so the bounds follow
    // the packet that is open.
    script.bytes = WriteDataPacket({TextColumn("A"), TextColumn("B"), TextColumn("C")},
                                   {{std::string("a"), std::string("b"), std::string("c")}});
    w.dataSet.Close();
    w.dataSet.Open();
    EXPECT_EQ("c", w.dataSet.Fields[2].AsString());
    EXPECT_EQ("EListError: List index out of bounds (3)", RaisedText([&] { w.dataSet.Fields[3]; }));
}

TEST_F(RemoteTest, ConnectFailuresRaiseOleSysError) {
    // Each case fails at another step: creating an unknown class id, finding the class of a
    // program id, and getting IDispatch from an object that was made.
    struct Case {
        const char* guid;
        const char* progId;
        const char* message;
    };
    // Under Wine the system has no texts for COM codes, so the fallback shows.
    const Case cases[] = {
        {kUnregisteredClass, "", "EOleSysError: OLE error 80040154"},
        {"", "Morvik.NoSuchServer", "EOleSysError: OLE error 800401f3"},
        {kNoDispatchClass, "", "EOleSysError: OLE error 80004002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TDCOMConnection connection;
        connection.ServerGUID = c.guid;
        connection.ServerName = c.progId;
        EXPECT_EQ(c.message, RaisedText([&] { connection.SetConnected(true); }));
        EXPECT_FALSE(connection.Connected());
        // A dataset's Open connects first and fails the same way, staying closed.
        TClientDataSet dataSet;
        dataSet.Name = "ClientDataSet1";
        dataSet.SetRemoteServer(&connection);
        EXPECT_EQ(c.message, RaisedText([&] { dataSet.Open(); }));
        EXPECT_FALSE(dataSet.Active());
        // Neither opened nor holding a server, so this sends nothing, as the empty call list below
        // confirms.
        dataSet.Close();
    }
    EXPECT_TRUE(fake->calls.empty());
    // The object without IDispatch was created before the failure and must have been released
    // again.
    EXPECT_EQ(0, fake->objectsAlive);
}

TEST_F(RemoteTest, ServerNameIsUsedOnlyWithoutClassId) {
    TDCOMConnection connection;
    connection.ServerGUID = kAppServerClass;
    // Using this name would raise, as the test above shows, so a successful connect proves that
    // the class id was taken.
    connection.ServerName = "Morvik.NoSuchServer";
    connection.SetConnected(true);
    EXPECT_TRUE(connection.Connected());
}

TEST_F(RemoteTest, ConnectedStoredTrueConnectsInLoaded) {
    // False runs too, so that Loaded is seen to connect because of the stored value and not in
    // each case.
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        fake->objectsMade = 0;
        TDCOMConnection connection;
        connection.ServerGUID = kAppServerClass;
        connection.SetLoading(true);
        // While loading, the value is only remembered: Connected stays false and no object is
        // made.
        connection.SetConnected(stored);
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(0, fake->objectsMade);
        // Loading ends before Loaded is called; only then is the stored value acted on.
        connection.SetLoading(false);
        connection.Loaded();
        EXPECT_EQ(stored, connection.Connected());
        EXPECT_EQ(stored ? 1 : 0, fake->objectsMade);
    }
}

TEST_F(RemoteTest, DisconnectKeepsTheRowsAndTheNextOpenMakesANewObject) {
    Window w(Shape::AppServer);
    TClientDataSet second;
    second.ProviderName = "DataSetProvider2";
    second.SetRemoteServer(&w.connection);
    w.connection.SetConnected(true);
    w.dataSet.Open();
    second.Open();
    // Both datasets use the object that the connection made; neither open creates another.
    EXPECT_EQ(1, fake->objectsMade);

    w.connection.SetConnected(false);
    EXPECT_FALSE(w.connection.Connected());
    EXPECT_EQ(0, fake->objectsAlive); // both datasets let go of it
    EXPECT_TRUE(w.dataSet.Active());
    EXPECT_EQ(2, w.dataSet.RecordCount());
    EXPECT_EQ("7", w.dataSet.Fields[3].AsString());

    w.dataSet.Close(); // no server held: no reset
    // Still the two opens.
    EXPECT_EQ(2u, fake->calls.size());
    w.dataSet.Open();
    EXPECT_TRUE(w.connection.Connected());
    // The first object is gone, so the open had to connect again and make a second one. Only that
    // one is alive, as the other dataset has not been reopened.
    EXPECT_EQ(2, fake->objectsMade);
    EXPECT_EQ(1, fake->objectsAlive);
    EXPECT_EQ(3u, fake->calls.size());
}

TEST_F(RemoteTest, DestroyedConnectionReleasesTheObject) {
    // Held by pointer so that it can be destroyed before the dataset, the reverse of the order in
    // Window.
    auto connection = std::make_unique<TDCOMConnection>();
    connection->ServerGUID = kDispatchOnlyClass;
    TClientDataSet dataSet;
    dataSet.SetRemoteServer(connection.get());
    dataSet.Open();
    EXPECT_EQ(1, fake->objectsAlive);
    connection.reset();
    EXPECT_EQ(0, fake->objectsAlive);
    // The connection detaches its datasets as it goes; otherwise this would be a dangling pointer.
    // The rows belong to the dataset and stay.
    EXPECT_EQ(nullptr, dataSet.RemoteServer());
    EXPECT_EQ(2, dataSet.RecordCount());
}

TEST_F(RemoteTest, OpenWithoutConnectionIsMissingProvider) {
    TClientDataSet dataSet;
    dataSet.Name = "ClientDataSet2";
    // The same text as for a null answer from the server, with the dataset's own name in front.
    EXPECT_EQ("EDatabaseError: ClientDataSet2: Missing data provider or data packet",
              RaisedText([&] { dataSet.Open(); }));
}

} // namespace
