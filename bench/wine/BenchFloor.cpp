// BenchFloor.exe: the bare floor the benchmark holds Dravelin.exe against. A
// plain window with three EDIT controls and a SysTreeView32, and nothing of
// the class library: at start the same DDE connect and COM activation, then a
// warm advise link on the manager's item; each change is requested, split,
// and its customer's name looked up with one AS_GetRecords; Enter in the third
// field runs the product query and one sale-line query per product, inserting
// the node texts with redraw off. No reset calls, no error boxes, no skin.
#include "lib/dde/ItemText.h"
#include "lib/forms/WinApi.h"
#include "lib/remote/AppServer.h"
#include "lib/remote/ColumnText.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DataPacket.h"
#include "lib/remote/UserLocale.h"
#include "src/LookupTexts.h"

#include <commctrl.h>
#include <ddeml.h>

#include <string>
#include <vector>

namespace {

// Runs on one thread whose state lies in theFloor. WinMain opens the DDE conversation and the COM
// server, builds the window, fetches the first text and then pumps messages. From there two paths
// lead in: a DDE notice reaches DdeCallback, and Request fills the fields; Enter in the third
// field reaches BarcodeProc, and Lookup fills the tree from the texts in the fields. Both paths
// get their rows through Query, which turns a failed call into an empty result.
const CLSID kServerClass = {
    0x7B3E9A15, 0x2C4F, 0x4D86, {0x9E, 0x1A, 0x5F, 0x0C, 0x8B, 0x2D, 0x6E, 0x43}};

// One global instance, because the DDE callback and the window procedures are given no pointer to
// state of their own. WinMain must have set settings and server before Query runs, and
// CreateFloorWindow the handles before Request or Lookup.
struct Floor {
    DWORD dde = 0;
    HCONV conv = nullptr;
    HSZ item = nullptr;
    remote::IAppServer* server = nullptr;
    remote::RegionalSettings settings;
    HWND fields[3] = {};
    HWND tree = nullptr;
    WNDPROC editProc = nullptr;
} theFloor;

// Every row's column texts; empty when the call fails.
std::vector<std::vector<std::string>> Query(const char* provider, const std::string& statement) {
    std::vector<std::vector<std::string>> rows;
    const remote::BString name{std::string(provider)};
    const remote::BString command(statement);
    VARIANT params, ownerData, result;
    VariantInit(&params);
    params.vt = VT_NULL;
    VariantInit(&ownerData);
    VariantInit(&result);
    LONG recsOut = 0;
    const HRESULT hr = theFloor.server->AS_GetRecords(name.Get(), -1, &recsOut, 1, command.Get(),
                                                      &params, &ownerData, &result);
    if (SUCCEEDED(hr) && result.vt == (VT_ARRAY | VT_UI1)) {
        void* data = nullptr;
        LONG upper = 0;
        // The bound is the highest index, not the size: a packet of 200 bytes gives 199, and an
        // empty array gives -1, which becomes size 0.
        SafeArrayGetUBound(result.parray, 1, &upper);
        if (SUCCEEDED(SafeArrayAccessData(result.parray, &data))) {
            // A packet that cannot be read gives no rows. It is caught here so that the array is
            // still unlocked below; VariantClear cannot free an array whose data is locked.
            try {
                const remote::DataPacket packet = remote::ReadDataPacket(
                    static_cast<const uint8_t*>(data), static_cast<size_t>(upper) + 1);
                for (const remote::Row& row : packet.Rows) {
                    std::vector<std::string> texts;
                    for (size_t i = 0; i < row.size(); ++i)
                        texts.push_back(
                            remote::ColumnText(row[i], packet.Columns[i], theFloor.settings));
                    rows.push_back(std::move(texts));
                }
            } catch (const remote::PacketError&) {
            }
            SafeArrayUnaccessData(result.parray);
        }
    }
    VariantClear(&params);
    VariantClear(&ownerData);
    VariantClear(&result);
    return rows;
}

std::string FieldText(HWND field) {
    char text[1024];
    const int n = GetWindowTextA(field, text, sizeof text);
    return std::string(text, static_cast<size_t>(n));
}

void Request() {
    // Blocks up to 1000 ms for the answer; on a timeout or refusal the fields and the tree stay as
    // they are.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, theFloor.conv, theFloor.item, CF_TEXT,
                                         XTYP_REQUEST, 1000, nullptr);
    if (!data)
        return;
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    // The lines are copies of their own, since the data's pointer is no longer valid after
    // DdeUnaccessData.
    const std::vector<std::string> lines =
        dde::SplitItemText(reinterpret_cast<const char*>(bytes), size).Lines();
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    if (lines.empty())
        return;
    // A new customer empties the tree, as in the window.
    if (lines[0] != FieldText(theFloor.fields[0]))
        SendMessageA(theFloor.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Overwritten only now, as the comparison above needs the code shown before.
    SetWindowTextA(theFloor.fields[0], lines[0].c_str());
    const auto rows = Query("DataSetProvider3", CustomerNameStatement(lines[0]));
    SetWindowTextA(theFloor.fields[1], rows.empty() || rows[0].empty() ? "" : rows[0][0].c_str());
    SetWindowTextA(theFloor.fields[2], lines.size() > 1 ? lines[1].c_str() : "");
}

// TVI_LAST keeps the order of the query. The tree view copies the text, so a temporary string will
// do, and the const_cast only suits the structure's field type.
HTREEITEM Insert(HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(theFloor.tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Products go in first and their lines in a second pass, so N products cost N + 1 calls: 10
// products, 11 calls.
void Lookup() {
    const std::string code = FieldText(theFloor.fields[0]);
    SendMessageA(theFloor.tree, WM_SETREDRAW, FALSE, 0);
    SendMessageA(theFloor.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    const auto products =
        Query("DataSetProvider3", ProductStatement(code, FieldText(theFloor.fields[2])));
    // Each text is kept beside its node because ProductIdOfNode takes the id for the next query
    // from it.
    std::vector<std::pair<HTREEITEM, std::string>> nodes;
    for (const auto& p : products) {
        const std::string text = ProductNodeText(p.at(0), p.at(1), p.at(2));
        nodes.emplace_back(Insert(TVI_ROOT, text), text);
    }
    for (const auto& [node, text] : nodes)
        for (const auto& s :
             Query("DataSetProvider2", SaleLineStatement(ProductIdOfNode(text), code)))
            Insert(node, SaleLineNodeText(s.at(0), s.at(1), s.at(2)));
    SendMessageA(theFloor.tree, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redraw was off, so the whole tree is invalidated.
    InvalidateRect(theFloor.tree, nullptr, TRUE);
}

// The link carries no data, so an XTYP_ADVDATA notice means only that the item changed, and
// Request must fetch the text. DDE_FACK acknowledges the notice.
HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    if (type != XTYP_ADVDATA)
        return nullptr;
    Request();
    return reinterpret_cast<HDDEDATA>(DDE_FACK);
}

// Sits in front of the third field only. Enter is consumed; the rest goes through CallWindowProcA,
// as a procedure got from SetWindowLongPtr must not be called directly.
LRESULT CALLBACK BarcodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        Lookup();
        return 0;
    }
    return CallWindowProcA(theFloor.editProc, window, message, wParam, lParam);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window is created without WS_VISIBLE so that WinMain can fill it first. The fields stand at
// 4, 30 and 56, the tree below them at 84.
HWND CreateFloorWindow(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "BenchFloor";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "BenchFloor", "BenchFloor", WS_POPUP | WS_BORDER,
                                  900, 0, 240, 600, nullptr, nullptr, instance, nullptr);
    for (int i = 0; i < 3; ++i)
        theFloor.fields[i] =
            CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 4,
                            4 + 26 * i, 230, 22, window, nullptr, instance, nullptr);
    theFloor.tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                                    WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 4, 84,
                                    230, 510, window, nullptr, instance, nullptr);
    theFloor.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        theFloor.fields[2], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarcodeProc)));
    return window;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitialize(nullptr);
    theFloor.settings = remote::UserRegionalSettings();
    DdeInitializeA(&theFloor.dde, DdeCallback, APPCMD_CLIENTONLY, 0);
    HSZ service = DdeCreateStringHandleA(theFloor.dde, "Quendal", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(theFloor.dde, "DdeServerSale", CP_WINANSI);
    theFloor.conv = DdeConnect(theFloor.dde, service, topic, nullptr);
    IUnknown* unknown = nullptr;
    // QueryInterface runs only when the first call succeeded. The server is required and its lack
    // ends the program with 3; a missing conversation is let pass.
    if (FAILED(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IUnknown, reinterpret_cast<void**>(&unknown))) ||
        FAILED(unknown->QueryInterface(remote::IID_IAppServer,
                                       reinterpret_cast<void**>(&theFloor.server))))
        return 3;
    unknown->Release();

    // The first text is fetched before the window shows, as the window's show
    // handler does.
    HWND window = CreateFloorWindow(instance);
    // The link starts only once the fields exist, since a notice makes Request write to them.
    // Starting it delivers no text, hence the Request that follows.
    theFloor.item = DdeCreateStringHandleA(theFloor.dde, "DdeServerSaleItem1", CP_WINANSI);
    if (theFloor.conv && DdeClientTransaction(nullptr, 0, theFloor.conv, theFloor.item, CF_TEXT,
                                              XTYP_ADVSTART | XTYPF_NODATA, 1000, nullptr))
        Request();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The interface must go before CoUninitialize, and the conversation before its DDE instance.
    theFloor.server->Release();
    if (theFloor.conv)
        DdeDisconnect(theFloor.conv);
    DdeUninitialize(theFloor.dde);
    CoUninitialize();
    return 0;
}
