/*
 * Searches run through the system's enumeration callbacks, which share one matching test and pass
 * their state through the LPARAM. Text travels in window messages that the system carries across
 * processes by itself. Tree items need more: their request holds a pointer the system doesn't
 * translate, so ReadTree places request and text in memory of the tree's own process. The message
 * box functions build on the window search and the text reading.
 */
#include "tools/probe/WindowProbe.h"

#include <commctrl.h>

#include "tools/probe/MessagePump.h"

namespace testsupport {

namespace {

struct TopSearch {
    const char* className;
    const char* title;
    unsigned long processId;
    HWND found;
};

bool Matches(HWND window, const char* className, const char* title) {
    char buffer[512];
    if (className) {
        GetClassNameA(window, buffer, sizeof buffer);
        if (lstrcmpA(buffer, className) != 0)
            return false;
    }
    if (title) {
        // WM_GETTEXT works for windows of other processes too.
        buffer[0] = '\0';
        // The time limit keeps a hung window from blocking the search. If no answer comes, the
        // buffer stays empty and matches only an empty title.
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                            SMTO_ABORTIFHUNG, 1000, nullptr);
        if (lstrcmpA(buffer, title) != 0)
            return false;
    }
    return true;
}

BOOL CALLBACK VisitTop(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<TopSearch*>(param);
    // Checked before the title, so windows of other processes aren't sent a message.
    if (s->processId && WindowProcessId(window) != s->processId)
        return TRUE;
    if (!Matches(window, s->className, s->title))
        return TRUE;
    s->found = window;
    // FALSE stops the enumeration, so the first match wins.
    return FALSE;
}

struct ChildSearch {
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitChild(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<ChildSearch*>(param);
    if (Matches(window, s->className, nullptr))
        s->found.push_back(window);
    // Goes on after a match, since all matches are collected.
    return TRUE;
}

// A buffer inside another process, freed with its holder.
class RemoteBuffer {
public:
    // process_ is declared before address_ and so is initialized first; the allocation depends on
    // that order.
    RemoteBuffer(unsigned long processId, size_t size)
        : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               processId)),
          address_(process_ ? VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE)
                            : nullptr) {}
    ~RemoteBuffer() {
        // MEM_RELEASE demands size 0 and frees the whole block. It needs the process handle, which
        // is therefore closed afterwards.
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    bool Valid() const { return address_ != nullptr; }
    char* Address() const { return static_cast<char*>(address_); }
    bool Write(size_t offset, const void* data, size_t size) const {
        return WriteProcessMemory(process_, Address() + offset, data, size, nullptr);
    }
    bool Read(size_t offset, void* data, size_t size) const {
        return ReadProcessMemory(process_, Address() + offset, data, size, nullptr);
    }

private:
    HANDLE process_;
    void* address_;
};

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

} // namespace

unsigned long WindowProcessId(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

HWND FindTopWindow(const char* className, const char* title, unsigned long processId,
                   int timeoutMs) {
    TopSearch search{className, title, processId, nullptr};
    auto look = [&] {
        EnumWindows(&VisitTop, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    };
    // The first look is immediate, so a timeout of 0 makes exactly one pass and pumps no messages.
    if (!look() && timeoutMs > 0)
        PumpMessagesUntil(look, timeoutMs);
    return search.found;
}

std::vector<HWND> FindDescendants(HWND parent, const char* className) {
    ChildSearch search{className, {}};
    // EnumChildWindows also visits children of children.
    EnumChildWindows(parent, &VisitChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ControlText(HWND control) {
    auto length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The length leaves out the terminator, the buffer size includes it: "C0001" reports 5 and
    // needs 6. The count copied here sets the final size, as the first answer may be larger than
    // the text.
    length = SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                          reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

void SetControlText(HWND control, const std::string& text) {
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

RECT RectIn(HWND window, HWND reference) {
    RECT r;
    GetWindowRect(window, &r);
    if (reference)
        MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

POINT CentreOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT CentreOf(HWND window, const RECT& part) {
    RECT r;
    GetWindowRect(window, &r);
    // With the window's left edge at 100, a part from 10 to 30 has its centre at x = 120.
    return POINT{r.left + (part.left + part.right) / 2, r.top + (part.top + part.bottom) / 2};
}

std::vector<TreeItem> ReadTree(HWND tree) {
    std::vector<TreeItem> items;
    constexpr size_t kTextSize = 1024;
    RemoteBuffer buffer(WindowProcessId(tree), sizeof(TVITEMA) + kTextSize);
    // A process that can't be opened gives the same empty list as an empty tree.
    if (!buffer.Valid())
        return items;
    auto readItem = [&](HTREEITEM item) {
        TVITEMA request{};
        request.mask = TVIF_TEXT | TVIF_HANDLE;
        request.hItem = item;
        // An address in the tree's process, just behind the request, because the control writes
        // the text there. This process can reach it only through Read and Write.
        request.pszText = buffer.Address() + sizeof(TVITEMA);
        request.cchTextMax = kTextSize;
        char text[kTextSize] = "";
        buffer.Write(0, &request, sizeof request);
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(buffer.Address()));
        // Reading one byte less than the array holds leaves its last zero in place, so the text is
        // terminated even when cut.
        buffer.Read(sizeof(TVITEMA), text, kTextSize - 1);
        return std::string(text);
    };
    // Depth first, every node whether expanded or not.
    std::vector<std::pair<HTREEITEM, int>> stack;
    for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root;
         root = Next(tree, root, TVGN_NEXT)) {
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto [item, level] = stack.back();
            stack.pop_back();
            items.push_back({readItem(item), level});
            std::vector<HTREEITEM> children;
            for (HTREEITEM c = Next(tree, item, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT))
                children.push_back(c);
            // Pushed in reverse so that the first child is popped first: for children A and B, A
            // and everything below it are listed before B.
            for (auto c = children.rbegin(); c != children.rend(); ++c)
                stack.emplace_back(*c, level + 1);
        }
    }
    return items;
}

MessageBoxInfo FindMessageBox(const char* caption, unsigned long processId, int timeoutMs) {
    MessageBoxInfo info;
    // "#32770" is the system's dialog class, so another dialog with a fitting caption is found
    // too.
    info.box = FindTopWindow("#32770", caption, processId, timeoutMs);
    if (!info.box)
        return info;
    info.caption = ControlText(info.box);
    info.text = ControlText(GetDlgItem(info.box, 0xFFFF));
    return info;
}

void DismissMessageBox(HWND box) {
    if (HWND ok = GetDlgItem(box, IDOK))
        SendMessageA(ok, BM_CLICK, 0, 0);
    else
        PostMessageA(box, WM_CLOSE, 0, 0);
}

} // namespace testsupport
