// KestroCom.exe over real COM: this test is the client, the server is the
// process COM starts. Both ways of calling (vtable through the type-library
// marshaler, IDispatch::Invoke by DISPID), the demo queries with their
// metadata, the errors, the column kinds, and the fault switches.
#include "lib/forms/WinApi.h"

#include "lib/remote/AppServer.h"
#include "lib/remote/ColumnText.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DataPacket.h"
#include "partners/appserver/KestroCom.h"
#include "partners/common/LogText.h"
#include "src/LookupTexts.h"
#include "tests/win/support/AppServerLog.h"
#include "tools/probe/CodePageText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using remote::BString;
using remote::FieldKind;
using remote::Variant;
using testsupport::AppServerLog;
// Source texts are UTF-8; the server sends text columns in the ANSI code page.
using testsupport::Ansi;

// The tests send customer and product statements to the first and sale lines to the second. Both
// names must match what AS_GetProviderNames returns, including the order checked there.
const char kProvider3[] = "DataSetProvider3";
const char kProvider2[] = "DataSetProvider2";

// The steady clock does not jump when the system time is set, and the result keeps fractions of a
// millisecond.
double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The length is passed explicitly, so zeros inside the text survive and no terminator is counted.
// A text that needs more than 1024 bytes makes the conversion return 0 and gives an empty string.
std::string Utf8(const std::wstring& wide) {
    char out[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out,
                                sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<size_t>(n));
}

// Copies the bytes out, so the VARIANT keeps its array and the caller may clear it afterwards.
// Anything but an array of bytes gives an empty vector; callers tell that apart from an empty
// array by the type kept in Answer.
std::vector<uint8_t> Bytes(const VARIANT& v) {
    if (V_VT(&v) != (VT_ARRAY | VT_UI1))
        return {};
    LONG low = 0, high = -1;
    SafeArrayGetLBound(V_ARRAY(&v), 1, &low);
    SafeArrayGetUBound(V_ARRAY(&v), 1, &high);
    void* data = nullptr;
    SafeArrayAccessData(V_ARRAY(&v), &data);
    // Both bounds are inclusive, hence the + 1: bounds 0 and 19 are 20 bytes.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + (high - low + 1));
    SafeArrayUnaccessData(V_ARRAY(&v));
    return bytes;
}

// The two ways to reach the same server method. Tests loop over both, and Name gives the text for
// their traces.
enum class Binding { Vtable, Invoke };
const char* Name(Binding b) {
    return b == Binding::Vtable ? "vtable" : "Invoke";
}

// One AS_GetRecords answer as the client sees it.
struct Answer {
    // The starting values are ones no test expects from a finished call, so an output the server
    // left alone is noticed.
    HRESULT Code = E_UNEXPECTED;
    LONG RecsOut = -99;
    std::vector<uint8_t> Packet;
    VARTYPE Type = VT_EMPTY;
    std::string Description; // UTF-8, from EXCEPINFO (Invoke only)
};

// Calls one method by DISPID with positional arguments. IDispatch wants them last parameter first,
// and the caller has to fill the vector in that order. The arguments stay the caller's; result and
// description may be null when they are not wanted.
HRESULT InvokeMethod(IDispatch* dispatch, DISPID id, std::vector<VARIANTARG>& reversedArgs,
                     VARIANT* result, std::string* description) {
    DISPPARAMS params{reversedArgs.data(), nullptr, static_cast<UINT>(reversedArgs.size()), 0};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  result, &exception, &argumentError);
    // A description is filled in when the method itself raised the error, which arrives as
    // DISP_E_EXCEPTION; otherwise *description is left as it was.
    if (exception.bstrDescription && description)
        *description =
            Utf8(std::wstring(exception.bstrDescription, SysStringLen(exception.bstrDescription)));
    // The strings in EXCEPINFO belong to the caller of Invoke. SysFreeString accepts null, so
    // fields that were not filled need no test.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

// Makes one AS_GetRecords call through the chosen binding and gathers every output in an Answer.
// The interface is queried for and released within the call, so object's own reference is
// untouched. A failed QueryInterface returns early with its code and the starting values.
Answer GetRecords(IUnknown* object, Binding binding, const char* provider, LONG count, LONG options,
                  const std::string& ansiText) {
    Answer answer;
    BString name(provider), text(ansiText);
    Variant params, owner, result;
    // The statement carries its values in its text, so the parameter argument is Null. VT_NULL has
    // no content, and setting the type is enough.
    V_VT(&params) = VT_NULL;
    if (binding == Binding::Vtable) {
        IAppServer* server = nullptr;
        answer.Code =
            object->QueryInterface(__uuidof(IAppServer), reinterpret_cast<void**>(&server));
        if (FAILED(answer.Code))
            return answer;
        answer.Code = server->AS_GetRecords(name.Get(), count, &answer.RecsOut, options, text.Get(),
                                            &params, &owner, &result);
        server->Release();
    } else {
        IDispatch* dispatch = nullptr;
        answer.Code = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (FAILED(answer.Code))
            return answer;
        // Seven arguments in reverse: args[6] is the provider, the first parameter, and args[0] is
        // the owner data, the last. The eighth value of the vtable call, the packet, comes back as
        // Invoke's result and has no place here.
        std::vector<VARIANTARG> args(7);
        for (auto& a : args)
            VariantInit(&a);
        // The arguments borrow the strings from name and text. VARIANTARG has no destructor, so
        // nothing is freed twice; clearing these arguments here would free strings that BString
        // still owns.
        V_VT(&args[6]) = VT_BSTR, V_BSTR(&args[6]) = name.Get();
        V_VT(&args[5]) = VT_I4, V_I4(&args[5]) = count;
        // Passed by reference, so the server's row count lands directly in the answer, as it does
        // for the vtable call.
        V_VT(&args[4]) = VT_I4 | VT_BYREF, V_I4REF(&args[4]) = &answer.RecsOut;
        V_VT(&args[3]) = VT_I4, V_I4(&args[3]) = options;
        V_VT(&args[2]) = VT_BSTR, V_BSTR(&args[2]) = text.Get();
        V_VT(&args[1]) = VT_VARIANT | VT_BYREF, V_VARIANTREF(&args[1]) = &params;
        V_VT(&args[0]) = VT_VARIANT | VT_BYREF, V_VARIANTREF(&args[0]) = &owner;
        answer.Code =
            InvokeMethod(dispatch, remote::kDispAS_GetRecords, args, &result, &answer.Description);
        dispatch->Release();
    }
    // The type is recorded before the bytes are copied, because Bytes returns the same empty
    // vector for Null, Empty and an array without elements.
    answer.Type = V_VT(&result);
    answer.Packet = Bytes(*result);
    return answer;
}

// Fixed patterns keep the expected texts independent of the regional settings of the machine the
// tests run on.
remote::RegionalSettings IsoSettings() {
    remote::RegionalSettings s;
    s.ShortDatePattern = "yyyy-MM-dd";
    s.LongTimePattern = "HH:mm:ss";
    return s;
}

// Every row as column texts.
std::vector<std::vector<std::string>> Texts(const remote::DataPacket& packet) {
    static const remote::RegionalSettings settings = IsoSettings();
    std::vector<std::vector<std::string>> rows;
    for (const remote::Row& row : packet.Rows) {
        rows.emplace_back();
        // A row has one value per column in the same order, so the index serves both.
        for (size_t i = 0; i < row.size(); ++i)
            rows.back().push_back(remote::ColumnText(row[i], packet.Columns[i], settings));
    }
    return rows;
}

// The server started by the first activation serves every test of the suite.
class AppServerTest : public ::testing::Test {
protected:
    // The log is made before the activation, so it is in place when the server starts. The
    // activation's result is stored and not asserted here; SetUp then reports it for each test.
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        log_ = new AppServerLog;
        activation_ = CoCreateInstance(__uuidof(KestroCom), nullptr,
                                       CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                       reinterpret_cast<void**>(&object_));
        // Kept for the test of the activation, which may run after others.
        firstLogLines_ = log_->Lines();
    }
    static void TearDownTestSuite() {
        // The order matters: deleting the log waits for the server to end, and the server ends
        // when its last object is released. Releasing afterwards would leave that wait without its
        // reason to finish. COM is closed last, when no interface pointer is left.
        if (object_)
            object_->Release();
        object_ = nullptr;
        delete log_; // waits for the server to end
        log_ = nullptr;
        CoUninitialize();
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use object_
    // without checking it.
    void SetUp() override { ASSERT_EQ(activation_, S_OK) << std::hex << activation_; }

    // The defaults ask for all rows (-1) together with the column metadata (1), which is what most
    // tests need.
    static Answer Records(Binding b, const char* provider, const std::string& text, LONG count = -1,
                          LONG options = 1) {
        return GetRecords(object_, b, provider, count, options, text);
    }

    static AppServerLog* log_;
    static IUnknown* object_;
    static HRESULT activation_;
    static std::vector<std::string> firstLogLines_;
};

AppServerLog* AppServerTest::log_ = nullptr;
IUnknown* AppServerTest::object_ = nullptr;
// Starts as a failure, so SetUp cannot pass on a result that was never assigned.
HRESULT AppServerTest::activation_ = E_UNEXPECTED;
std::vector<std::string> AppServerTest::firstLogLines_;

TEST_F(AppServerTest, RunsInAProcessOfItsOwnAndAnswersBothBindings) {
    // Process id 0 stands for no running server. An id different from this process proves that the
    // calls cross a process boundary.
    unsigned long server = AppServerLog::RunningServerId();
    EXPECT_NE(server, 0u);
    EXPECT_NE(server, GetCurrentProcessId());
    ASSERT_FALSE(firstLogLines_.empty());
    EXPECT_EQ(firstLogLines_.at(0), "CreateInstance -> object 1");

    // A second activation while the server runs reaches the same process.
    IUnknown* second = nullptr;
    ASSERT_EQ(CoCreateInstance(__uuidof(KestroCom), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&second)),
              S_OK);
    second->Release();
    // The same id as before means the second activation started no new process.
    EXPECT_EQ(AppServerLog::RunningServerId(), server);

    const std::string statement = ProductStatement("C0001", "4710063021012");
    // Repeats the call three times for each binding, so one that works just the first time would
    // be caught.
    for (Binding b : {Binding::Vtable, Binding::Invoke})
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(Records(b, kProvider3, statement).Code, S_OK) << Name(b);
}

TEST_F(AppServerTest, NamesItsTwoProviders) {
    IAppServer* server = nullptr;
    ASSERT_EQ(object_->QueryInterface(__uuidof(IAppServer), reinterpret_cast<void**>(&server)),
              S_OK);
    // One result for each binding; the loop below puts both through the same checks.
    Variant vtable, late;
    EXPECT_EQ(server->AS_GetProviderNames(&vtable), S_OK);
    std::vector<VARIANTARG> none;
    EXPECT_EQ(InvokeMethod(server, remote::kDispAS_GetProviderNames, none, &late, nullptr), S_OK);
    server->Release();
    for (VARIANT* names : {&vtable, &late}) {
        // The array holds VARIANTs with a string in each, not BSTRs directly, so the element type
        // matters for the access that follows.
        ASSERT_EQ(V_VT(names), VT_ARRAY | VT_VARIANT);
        std::vector<std::string> got;
        VARIANT* items = nullptr;
        SafeArrayAccessData(V_ARRAY(names), reinterpret_cast<void**>(&items));
        // Reads the element count straight from the array's single dimension. An element that is
        // not a string becomes "?", which makes the comparison fail without reading the element as
        // a BSTR.
        for (ULONG i = 0; i < V_ARRAY(names)->rgsabound[0].cElements; ++i)
            got.push_back(V_VT(&items[i]) == VT_BSTR ? Utf8(V_BSTR(&items[i])) : "?");
        SafeArrayUnaccessData(V_ARRAY(names));
        EXPECT_EQ(got, (std::vector<std::string>{"DataSetProvider3", "DataSetProvider2"}));
    }
}

// What a test expects of a column. Width 0 means the width is not compared, as for numbers and
// dates.
struct ColumnShape {
    std::string Name;
    FieldKind Kind;
    int Width;
};

// One statement with the columns and rows it must give. The rows are compared as a whole, so their
// order counts too, and an empty list still expects the columns to be described.
struct QueryCase {
    const char* Label;
    const char* Provider;
    std::string Text;
    std::vector<ColumnShape> Columns;
    std::vector<std::vector<std::string>> Rows; // column texts, ANSI
};

// Two cases belong together: "C0006  " finds its customer and "C0006" finds none, so trailing
// blanks are part of a code and must not be trimmed on the way. The same holds for product ids,
// which may be longer than a barcode or contain a comma.
std::vector<QueryCase> DemoQueries() {
    const std::vector<ColumnShape> name = {{"CUST_NAME", FieldKind::Text, 40}};
    const std::vector<ColumnShape> product = {{"PROD_ID", FieldKind::Text, 20},
                                              {"PROD_NAME", FieldKind::Text, 40},
                                              {"U_PRICE", FieldKind::Float, 0}};
    // bill_date is one DateTime column, yet its texts differ: a value without a time of day is
    // shown as the day alone, as in "2023-01-23".
    const std::vector<ColumnShape> sale = {{"bill_date", FieldKind::DateTime, 0},
                                           {"qty", FieldKind::Float, 0},
                                           {"u_price", FieldKind::Currency, 0}};
    return {
        {"customer name",
         kProvider3,
         CustomerNameStatement("C0001"),
         name,
         {{Ansi("台北永豐商行")}}},
        {"customer code with trailing blanks",
         kProvider3,
         CustomerNameStatement("C0006  "),
         name,
         {{Ansi("陳記便當")}}},
        {"the same code without its blanks", kProvider3, CustomerNameStatement("C0006"), name, {}},
        {"two products sharing a barcode",
         kProvider3,
         ProductStatement("C0001", "4710063021012"),
         product,
         {{"P003", Ansi("台灣啤酒 330ml"), "35"}, {"P003S", Ansi("台灣啤酒 330ml 促銷"), "32"}}},
        {"product for a code with blanks",
         kProvider3,
         ProductStatement("C0006  ", "2000010000015"),
         product,
         {{"P009", Ansi("池上米 (公斤)"), "47.53"}}},
        {"product id longer than 13 bytes",
         kProvider3,
         ProductStatement("C0001", "4710300000051"),
         product,
         {{"ELEC-LED-12W-6500K", Ansi("LED燈泡 12W 晝光色"), "120"}}},
        {"product id with a comma",
         kProvider3,
         ProductStatement("C0001", "4710300000037"),
         product,
         {{"A4,500", Ansi("影印紙 A4 500張"), "135"}}},
        {"unknown barcode", kProvider3, ProductStatement("C0001", "0000000000000"), product, {}},
        {"sale lines at a time of day",
         kProvider2,
         SaleLineStatement("P002", "C0001"),
         sale,
         {{"2023-06-12 09:07:00", "1", "16.49"}, {"2024-01-25 10:18:15", "2", "17"}}},
        {"sale lines by weight, one on the day alone",
         kProvider2,
         SaleLineStatement("P009", "C0002"),
         sale,
         {{"2023-01-23", "1.25", "44.68"},
          {"2024-08-08 19:14:30", "1.5", "46.1"},
          {"2025-03-21 08:25:45", "1.75", "47.53"}}},
        {"Chinese text in the statement",
         kProvider2,
         "SELECT PROD_ID FROM PRODUCT WHERE PROD_NAME = " + QuoteSqlText(Ansi("池上米 (公斤)")),
         {{"PROD_ID", FieldKind::Text, 20}},
         {{"P009"}}},
    };
}

TEST_F(AppServerTest, AnswersTheDemoQueriesWithMetadataBothWays) {
    // Expected names are converted to the ANSI code page, so under any code page but 950 the
    // comparisons would fail for a reason that has nothing to do with the server.
    ASSERT_EQ(GetACP(), 950u) << "the tests run with LANG=zh_TW.UTF-8";
    for (const QueryCase& q : DemoQueries()) {
        // Holds the vtable answer until the Invoke round compares with it. Vtable therefore has to
        // come first in the list below.
        std::vector<uint8_t> vtablePacket;
        for (Binding b : {Binding::Vtable, Binding::Invoke}) {
            SCOPED_TRACE(std::string(q.Label) + " via " + Name(b));
            Answer a = Records(b, q.Provider, q.Text);
            ASSERT_EQ(a.Code, S_OK) << a.Description;
            ASSERT_EQ(a.Type, VT_ARRAY | VT_UI1);
            remote::DataPacket packet = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
            // Fatal, because the loop that follows indexes both lists by the same number.
            ASSERT_EQ(packet.Columns.size(), q.Columns.size());
            for (size_t i = 0; i < q.Columns.size(); ++i) {
                EXPECT_EQ(packet.Columns[i].Name, q.Columns[i].Name);
                EXPECT_EQ(packet.Columns[i].Kind, q.Columns[i].Kind) << q.Columns[i].Name;
                if (q.Columns[i].Width) {
                    EXPECT_EQ(packet.Columns[i].Width, q.Columns[i].Width);
                }
            }
            EXPECT_EQ(Texts(packet), q.Rows);
            // The count reported beside the packet must agree with the rows inside it.
            EXPECT_EQ(a.RecsOut, static_cast<LONG>(q.Rows.size()));
            EXPECT_FALSE(packet.NoResetCall());
            if (b == Binding::Vtable) {
                vtablePacket = a.Packet;
            } else {
                // Both bindings have to deliver the same packet byte for byte, not just one that
                // reads the same.
                EXPECT_EQ(a.Packet, vtablePacket);
            }
        }
    }
}

TEST_F(AppServerTest, NamesAreSentInCodePage950) {
    // 台北永豐商行 in Big5, so that a double conversion or UTF-8 would show.
    const std::string big5 = "\xA5\x78\xA5\x5F\xA5\xC3\xC2\xD7\xB0\xD3\xA6\xE6";
    Answer a = Records(Binding::Vtable, kProvider3, CustomerNameStatement("C0001"));
    ASSERT_EQ(a.Code, S_OK);
    remote::DataPacket packet = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
    ASSERT_EQ(packet.Rows.size(), 1u);
    // std::get throws if the column arrived as wide text, so this checks the kind of value as well
    // as its bytes.
    EXPECT_EQ(std::get<std::string>(packet.Rows[0][0]), big5);
}

TEST_F(AppServerTest, CountAndResetOptions) {
    // This statement has three rows in the demo data, which the cases below cut to none, one or
    // all.
    const std::string sales = SaleLineStatement("P009", "C0002");
    // Options is a set of bits: 1 asks for the column metadata and 2 for a reset, so 3 is both.
    // Count 0 gives no rows, a positive count is an upper limit and -1 means all.
    struct {
        const char* Label;
        LONG Count, Options;
        std::string Text;
        size_t Columns, Rows;
    } cases[] = {
        {"reset call", 0, 2, "", 0, 0},
        {"reset call with a statement runs nothing", 0, 2, "DROP TABLE CUSTOMER", 0, 0},
        {"metadata only", 0, 1, sales, 3, 0},
        {"at most one row", 1, 1, sales, 3, 1},
        {"all rows", -1, 3, sales, 3, 3},
    };
    for (const auto& c : cases) {
        for (Binding b : {Binding::Vtable, Binding::Invoke}) {
            SCOPED_TRACE(std::string(c.Label) + " via " + Name(b));
            Answer a = Records(b, kProvider2, c.Text, c.Count, c.Options);
            ASSERT_EQ(a.Code, S_OK) << a.Description;
            remote::DataPacket packet = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
            EXPECT_EQ(packet.Columns.size(), c.Columns);
            EXPECT_EQ(packet.Rows.size(), c.Rows);
            EXPECT_EQ(a.RecsOut, static_cast<LONG>(c.Rows));
        }
    }
    // The customer table still answers, so the DROP TABLE text sent with the reset call was not
    // run.
    EXPECT_EQ(Records(Binding::Vtable, kProvider3, CustomerNameStatement("C0001")).RecsOut, 1);
}

TEST_F(AppServerTest, FailuresCarryTheirDescription) {
    // Options 5 is the metadata bit 1 plus 4, the request for an XML packet. The statement of that
    // case is a good one, so the option alone causes the error.
    struct {
        const char* Label;
        const char* Provider;
        std::string Text;
        LONG Options;
        std::string Description;
    } cases[] = {
        {"unknown provider", "DataSetProvider9", CustomerNameStatement("C0001"), 1,
         "Provider \"DataSetProvider9\" not found"},
        {"bad SQL", kProvider3, "SELEC CUST_NAME FROM CUSTOMER", 1, "near \"SELEC\": syntax error"},
        {"unknown table", kProvider3, "SELECT * FROM CUSTOMERS", 1, "no such table: CUSTOMERS"},
        {"a second statement", kProvider3, "SELECT 1; DROP TABLE CUSTOMER", 1,
         "Only one SQL statement can be run per call"},
        {"no statement", kProvider3, "  ", 1, "The command text holds no SQL statement"},
        {"XML packet", kProvider3, CustomerNameStatement("C0001"), 5,
         "XML data packets are not supported by this server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Emptied for every case, so that the two calls below are the two lines counted
        // afterwards: vtable at index 0, Invoke at index 1.
        log_->Clear();
        // Wine loses the description of a vtable call across processes; the code arrives.
        Answer vtable = Records(Binding::Vtable, c.Provider, c.Text, -1, c.Options);
        EXPECT_EQ(vtable.Code, E_FAIL);
        EXPECT_EQ(vtable.Type, VT_EMPTY);
        Answer late = Records(Binding::Invoke, c.Provider, c.Text, -1, c.Options);
        // The same failure has two codes: the vtable call returns the method's own E_FAIL, while
        // Invoke returns DISP_E_EXCEPTION and carries the details in EXCEPINFO.
        EXPECT_EQ(late.Code, DISP_E_EXCEPTION);
        EXPECT_EQ(late.Description, c.Description);
        ASSERT_EQ(log_->CallLines().size(), 2u);
        const std::string line = log_->CallLines()[1];
        // Compares the part from the arrow on. What stands before it repeats the call's arguments
        // and differs from case to case.
        EXPECT_EQ(line.substr(line.find(" -> ")), " -> error=" + partners::Quoted(c.Description));
    }
    // The table is still there: the second statement never ran.
    EXPECT_EQ(Records(Binding::Vtable, kProvider3, CustomerNameStatement("C0001")).RecsOut, 1);

    // Automation clients ask this interface whether error information belongs to the given
    // interface; S_OK says that it does for IAppServer.
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(object_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)),
              S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IAppServer)), S_OK);
    support->Release();
}

TEST_F(AppServerTest, RefusesTheMethodsItDoesNotServe) {
    IAppServer* server = nullptr;
    ASSERT_EQ(object_->QueryInterface(__uuidof(IAppServer), reinterpret_cast<void**>(&server)),
              S_OK);
    BString provider(kProvider3), text("SELECT 1");
    Variant data, owner, result, params;
    // Starts at -1, so the 0 expected below shows that the server wrote the count even though it
    // refuses the call.
    LONG errors = -1;
    EXPECT_EQ(server->AS_ApplyUpdates(provider.Get(), *data, 0, &errors, &owner, &result),
              E_NOTIMPL);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(server->AS_DataRequest(provider.Get(), *data, &result), E_NOTIMPL);
    EXPECT_EQ(server->AS_GetParams(provider.Get(), &owner, &result), E_NOTIMPL);
    EXPECT_EQ(server->AS_RowRequest(provider.Get(), *data, 0, &owner, &result), E_NOTIMPL);
    EXPECT_EQ(server->AS_Execute(provider.Get(), text.Get(), &params, &owner), E_NOTIMPL);

    // Four arguments in reverse again: provider at 3, statement at 2, parameters at 1 and owner
    // data at 0. As in GetRecords, they borrow their strings and are not cleared.
    std::vector<VARIANTARG> args(4);
    for (auto& a : args)
        VariantInit(&a);
    V_VT(&args[3]) = VT_BSTR, V_BSTR(&args[3]) = provider.Get();
    V_VT(&args[2]) = VT_BSTR, V_BSTR(&args[2]) = text.Get();
    V_VT(&args[1]) = VT_VARIANT | VT_BYREF, V_VARIANTREF(&args[1]) = &params;
    V_VT(&args[0]) = VT_VARIANT | VT_BYREF, V_VARIANTREF(&args[0]) = &owner;
    std::string description;
    // Through the vtable the refusal is E_NOTIMPL; through Invoke it becomes an exception whose
    // description names the method.
    EXPECT_EQ(InvokeMethod(server, remote::kDispAS_Execute, args, nullptr, &description),
              DISP_E_EXCEPTION);
    EXPECT_EQ(description, "AS_Execute is not supported by this server");
    server->Release();
}

TEST_F(AppServerTest, QuotedCustomerCodeSelectsExactlyThatCustomer) {
    const std::string quoted = "LIN'S";
    // An apostrophe inside the text is doubled and the whole is put in quotes, so SQL reads it
    // back as the single code LIN'S.
    EXPECT_EQ(QuoteSqlText(quoted), "'LIN''S'");
    Answer name = Records(Binding::Vtable, kProvider3, CustomerNameStatement(quoted));
    ASSERT_EQ(name.Code, S_OK);
    remote::DataPacket packet = remote::ReadDataPacket(name.Packet.data(), name.Packet.size());
    EXPECT_EQ(Texts(packet), (std::vector<std::vector<std::string>>{{Ansi("林氏雜貨店")}}));

    // Its recorded prices (6 % off the list price), no one else's.
    Answer prices = Records(Binding::Vtable, kProvider3, ProductStatement(quoted, "4710063021012"));
    ASSERT_EQ(prices.Code, S_OK);
    packet = remote::ReadDataPacket(prices.Packet.data(), prices.Packet.size());
    // For C0001 the same two products cost 35 and 32. Less 6 % that is 35 * 0.94 = 32.9 and 32 *
    // 0.94 = 30.08.
    EXPECT_EQ(Texts(packet), (std::vector<std::vector<std::string>>{
                                 {"P003", Ansi("台灣啤酒 330ml"), "32.9"},
                                 {"P003S", Ansi("台灣啤酒 330ml 促銷"), "30.08"}}));

    // Codes that would widen the condition if they were not quoted select nothing.
    for (const char* hostile : {"x' OR 'a'='a", "' OR 1=1 --", "LIN'S' OR CUST_ID <> '"}) {
        SCOPED_TRACE(hostile);
        // With its quotes doubled, the first code becomes 'x'' OR ''a''=''a', one literal that
        // matches no customer. S_OK shows that the statement is still valid SQL; RecsOut 0 shows
        // that the condition was not widened.
        Answer a = Records(Binding::Vtable, kProvider3, CustomerNameStatement(hostile));
        ASSERT_EQ(a.Code, S_OK);
        EXPECT_EQ(a.RecsOut, 0);
    }
}

TEST_F(AppServerTest, ColumnKindsFollowTheDeclaredTypes) {
    // The table is made through AS_GetRecords itself, so statements that return no rows must
    // succeed too. The text for w is given in Big5 bytes, like any statement from the client. The
    // second INSERT names t alone, which leaves every other column NULL as well.
    const char* setup[] = {
        "CREATE TABLE KINDS (t VARCHAR(8), c CHAR(4), w NVARCHAR(6), m TEXT, s SMALLINT,"
        " i INTEGER, b BIGINT, f FLOAT, y MONEY, d DECIMAL(10,2), dt DATE, tm TIME,"
        " ts DATETIME, bo BOOLEAN, bl BLOB)",
        "INSERT INTO KINDS VALUES ('abc', 'xy', '\xA5\x78\xA5\x5F', 'long text', -7, 123456,"
        " 9000000000, 0.5, 12.34, 12.5, '2024-02-29', '13:45:30.250', '2024-02-29 13:45:30', 1,"
        " X'0001FF')",
        "INSERT INTO KINDS (t) VALUES (NULL)",
    };
    for (const char* s : setup)
        ASSERT_EQ(Records(Binding::Vtable, kProvider2, s).Code, S_OK) << s;

    // The columns e and et are expressions without a declared type, so their kind has to come from
    // the value. Ordering by rowid keeps the filled row first and the NULL row second.
    Answer a = Records(Binding::Vtable, kProvider2,
                       "SELECT *, 1 + 1 AS e, 'x' || t AS et FROM KINDS ORDER BY rowid");
    ASSERT_EQ(a.Code, S_OK);
    remote::DataPacket packet = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
    // In the order of the SELECT list. The checks below use positions in this list: 2 is w, 9 is
    // d, 11 is tm and 15 is e.
    const std::vector<ColumnShape> shapes = {
        {"t", FieldKind::Text, 8},      {"c", FieldKind::Text, 4},
        {"w", FieldKind::WideText, 6},  {"m", FieldKind::Memo, 0},
        {"s", FieldKind::Int16, 0},     {"i", FieldKind::Int32, 0},
        {"b", FieldKind::Int64, 0},     {"f", FieldKind::Float, 0},
        {"y", FieldKind::Currency, 0},  {"d", FieldKind::Bcd, 10},
        {"dt", FieldKind::Date, 0},     {"tm", FieldKind::Time, 0},
        {"ts", FieldKind::DateTime, 0}, {"bo", FieldKind::Boolean, 0},
        {"bl", FieldKind::Blob, 0},     {"e", FieldKind::Int32, 0},
        {"et", FieldKind::Text, 0},
    };
    ASSERT_EQ(packet.Columns.size(), shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(packet.Columns[i].Name, shapes[i].Name);
        EXPECT_EQ(packet.Columns[i].Kind, shapes[i].Kind) << shapes[i].Name;
        if (shapes[i].Width) {
            EXPECT_EQ(packet.Columns[i].Width, shapes[i].Width) << shapes[i].Name;
        }
    }
    // DECIMAL(10,2) arrives as width 10, checked in the loop, and 2 decimals.
    EXPECT_EQ(packet.Columns[9].Decimals, 2);
    ASSERT_EQ(packet.Rows.size(), 2u);
    EXPECT_EQ(std::get<std::u16string>(packet.Rows[0][2]), u"\u53F0\u5317"); // 台北 as UTF-16
    std::vector<std::string> first = Texts(packet)[0];
    first[2] = ""; // checked above as UTF-16
    // The blob's text is its raw bytes; the length 3 is given because the first of them is zero.
    // The time is shown without its fraction, which the next check covers.
    EXPECT_EQ(first, (std::vector<std::string>{"abc", "xy", "", "long text", "-7", "123456",
                                               "9000000000", "0.5", "12.34", "12.5", "2024-02-29",
                                               "13:45:30", "2024-02-29 13:45:30", "True",
                                               std::string("\x00\x01\xFF", 3), "2", "xabc"}));
    // 13:45:30.250 is 13 * 3600 + 45 * 60 + 30 = 49530 seconds, so 49530250 milliseconds: the
    // fraction that the text leaves out is still in the packet.
    EXPECT_EQ(std::get<remote::Time>(packet.Rows[0][11]).Millisecond, 49530250);
    // Column 15 is 1 + 1, which is 2 in every row. The column after it stays in the check, because
    // 'x' || NULL is NULL.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (i != 15) {
            EXPECT_TRUE(remote::IsNull(packet.Rows[1][i])) << shapes[i].Name;
        }

    // A stored value its column's kind cannot hold fails the call, naming both.
    ASSERT_EQ(Records(Binding::Vtable, kProvider2,
                      "INSERT INTO KINDS (dt, ts) VALUES ('tomorrow', '2024-02-30')")
                  .Code,
              S_OK);
    // The INSERT was accepted, so the bad value is noticed when it is read and converted for the
    // packet.
    Answer bad = Records(Binding::Invoke, kProvider2, "SELECT dt FROM KINDS WHERE dt = 'tomorrow'");
    EXPECT_EQ(bad.Code, DISP_E_EXCEPTION);
    EXPECT_EQ(bad.Description, "Column \"dt\": 'tomorrow' is not a date");
    // The row also holds 'tomorrow' in dt, but that column is merely compared in the condition and
    // not returned, so the error is about ts.
    bad = Records(Binding::Invoke, kProvider2, "SELECT ts FROM KINDS WHERE dt = 'tomorrow'");
    EXPECT_EQ(bad.Description, "Column \"ts\": '2024-02-30' is not a date and time");
}

TEST_F(AppServerTest, DemoRowCounts) {
    // Seven counts in a single row, so one call fetches them all. A bill_date of length 10 is a
    // day without a time, and a qty that differs from its integer part is fractional.
    Answer a = Records(Binding::Vtable, kProvider3,
                       "SELECT (SELECT COUNT(*) FROM CUSTOMER), (SELECT COUNT(*) FROM PRODUCT),"
                       " (SELECT COUNT(*) FROM DRAVELIN), (SELECT COUNT(*) FROM SAL_SUB),"
                       " (SELECT COUNT(*) FROM SAL_SUB WHERE length(bill_date) = 10),"
                       " (SELECT COUNT(*) FROM SAL_SUB WHERE qty <> CAST(qty AS INTEGER)),"
                       " (SELECT COUNT(DISTINCT substr(bill_date, 1, 4)) FROM SAL_SUB)");
    ASSERT_EQ(a.Code, S_OK);
    remote::DataPacket packet = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
    std::vector<std::string> counts = Texts(packet).at(0);
    std::printf("demo rows: CUSTOMER %s, PRODUCT %s, DRAVELIN %s, SAL_SUB %s (%s on the day"
                " alone, %s with fractional qty, %s years)\n",
                counts[0].c_str(), counts[1].c_str(), counts[2].c_str(), counts[3].c_str(),
                counts[4].c_str(), counts[5].c_str(), counts[6].c_str());
    // The customer and product counts are exact, so adding a demo row to either means changing
    // them here. The other counts are lower bounds, there to make sure the data holds each sort of
    // sale line the tests need.
    EXPECT_EQ(counts[0], "9");
    EXPECT_EQ(counts[1], "33");
    EXPECT_GT(std::stoi(counts[2]), 100);
    EXPECT_GT(std::stoi(counts[3]), 150);
    EXPECT_GT(std::stoi(counts[4]), 0);
    EXPECT_GT(std::stoi(counts[5]), 0);
    EXPECT_GE(std::stoi(counts[6]), 4);
}

// What the window's lookup sends: one product query, then one sale-line query
// per product row, each logged with its text's CR LF visible.
TEST_F(AppServerTest, LogsOneLinePerCall) {
    // The server has served earlier tests, whose lines would otherwise be compared as well.
    log_->Clear();
    const std::string products = ProductStatement("C0001", "4710063021012");
    // Two products share this barcode, hence the two sale-line queries below.
    ASSERT_EQ(Records(Binding::Vtable, kProvider3, products).RecsOut, 2);
    std::vector<std::string> expected = {
        "AS_GetRecords provider=\"DataSetProvider3\" count=-1 options=1 text=" +
        partners::Quoted(products) + " -> rows=2"};
    for (const char* id : {"P003", "P003S"}) {
        const std::string sales = SaleLineStatement(id, "C0001");
        Answer a = Records(Binding::Invoke, kProvider2, sales);
        ASSERT_EQ(a.Code, S_OK);
        // The row count is taken from the answer itself, so the test checks that log and client
        // agree and does not fix the number.
        expected.push_back("AS_GetRecords provider=\"DataSetProvider2\" count=-1 options=1 text=" +
                           partners::Quoted(sales) + " -> rows=" + std::to_string(a.RecsOut));
    }
    // A reset call is logged like any other, with an empty text and no rows.
    Records(Binding::Vtable, kProvider2, "", 0, 2);
    expected.push_back(
        "AS_GetRecords provider=\"DataSetProvider2\" count=0 options=2 text=\"\" -> rows=0");
    // Compares all lines and not just the calls, so an extra entry of any sort fails the test.
    EXPECT_EQ(log_->Lines(), expected);
    for (const std::string& line : log_->Lines())
        std::printf("log: %s\n", line.c_str());
}

// Each fault switch is set in this process before the activation that starts
// a fresh server, which inherits it.
TEST(AppServerFaultTest, EachSwitchChangesTheAnswer) {
    // A plain TEST outside the fixture, so it sets up COM itself. It needs a new server for each
    // case, which the fixture's long-lived object would prevent.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // DelayMs is how long the server is told to wait. Check receives each answer with its measured
    // time and runs once for each binding.
    struct Case {
        const char* Fault;
        int DelayMs;
        std::function<void(const Answer&, double ms)> Check;
    };
    // The first case is the ordinary answer the others are measured against. "short" and
    // "malformed" differ in length: the first gives just 20 bytes, the second more than that, and
    // reading it throws PacketError. "noreset" leaves a readable packet with its row and changes
    // the flag alone.
    const Case cases[] = {
        {"", 0,
         [](const Answer& a, double) {
             EXPECT_FALSE(remote::ReadDataPacket(a.Packet.data(), a.Packet.size()).NoResetCall());
         }},
        {"null", 0, [](const Answer& a, double) { EXPECT_EQ(a.Type, VT_NULL); }},
        {"short", 0,
         [](const Answer& a, double) {
             EXPECT_EQ(a.Type, VT_ARRAY | VT_UI1);
             EXPECT_EQ(a.Packet.size(), 20u);
         }},
        {"malformed", 0,
         [](const Answer& a, double) {
             EXPECT_EQ(a.Type, VT_ARRAY | VT_UI1);
             EXPECT_GT(a.Packet.size(), 20u);
             EXPECT_THROW(remote::ReadDataPacket(a.Packet.data(), a.Packet.size()),
                          remote::PacketError);
         }},
        {"noreset", 0,
         [](const Answer& a, double) {
             remote::DataPacket p = remote::ReadDataPacket(a.Packet.data(), a.Packet.size());
             EXPECT_TRUE(p.NoResetCall());
             EXPECT_EQ(p.Rows.size(), 1u);
         }},
        {"", 400,
         [](const Answer& a, double ms) {
             EXPECT_EQ(a.Type, VT_ARRAY | VT_UI1);
             // Ten milliseconds less than the delay, which leaves room for the granularity of
             // timers.
             EXPECT_GE(ms, 390);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("fault '") + c.Fault + "' delay " + std::to_string(c.DelayMs));
        // A server still running would take the activation and keep the switches it was started
        // with, so it must be gone before new ones are set.
        ASSERT_TRUE(AppServerLog::WaitForServerExit());
        AppServerLog log;
        // Both settings have to precede CoCreateInstance, because the server takes them over when
        // its process starts.
        log.SetFault(c.Fault);
        log.SetDelayMs(c.DelayMs);
        IUnknown* object = nullptr;
        ASSERT_EQ(CoCreateInstance(__uuidof(KestroCom), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        for (Binding b : {Binding::Vtable, Binding::Invoke}) {
            SCOPED_TRACE(Name(b));
            auto start = std::chrono::steady_clock::now();
            Answer a = GetRecords(object, b, kProvider3, -1, 1, CustomerNameStatement("C0001"));
            double ms = MsSince(start);
            // The faults alter the packet and nothing else: code and row count stay those of a
            // good call, so a client cannot detect them from either.
            ASSERT_EQ(a.Code, S_OK);
            EXPECT_EQ(a.RecsOut, 1);
            c.Check(a, ms);
        }
        // One line for each binding.
        std::vector<std::string> calls = log.CallLines();
        ASSERT_EQ(calls.size(), 2u);
        // A fault is added to the logged outcome, as in " -> rows=1 fault=short". An empty switch
        // adds nothing, and neither does a delay.
        std::string outcome = *c.Fault ? std::string(" fault=") + c.Fault : "";
        EXPECT_EQ(calls[0].substr(calls[0].find(" -> ")), " -> rows=1" + outcome);
        object->Release();
        // The last release ends the server.
        EXPECT_TRUE(AppServerLog::WaitForServerExit());
        // Read after the server has ended, so its last line is complete. The object is number 1
        // each time because every new process counts from the start.
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back(), "Release -> object 1 destroyed");
    }

    // An unknown switch value fails every call and says which value it was.
    AppServerLog log;
    // The last round of the loop waited for its server to end, so the activation below starts a
    // new one that sees this value.
    log.SetFault("bogus");
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(__uuidof(KestroCom), nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    // The activation succeeded in spite of the bad value; it is the call that reports it. Invoke
    // is used because it brings the description.
    Answer a =
        GetRecords(object, Binding::Invoke, kProvider3, -1, 1, CustomerNameStatement("C0001"));
    EXPECT_EQ(a.Code, DISP_E_EXCEPTION);
    EXPECT_EQ(a.Description, "Unknown KESTROCOM_FAULT value \"bogus\"");
    // Releases the object while COM is still open. The log leaves scope after that, and its wait
    // for the server can then finish.
    object->Release();
    CoUninitialize();
}

} // namespace
