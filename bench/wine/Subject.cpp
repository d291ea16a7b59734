/*
 * Drives another program through the manager's item and its window's controls, and measures times,
 * memory and object counts from outside. Start launches the process and stores the handles of its
 * form, fields and tree; the methods that read or press something use those handles, so Start has
 * to succeed first. Announce sets the item, then spins until the fields show it. Stop also runs
 * from the destructor and does nothing when the process is no longer running.
 */
#include "bench/wine/Subject.h"

#include "tools/probe/WindowProbe.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

namespace bench {

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The condition is tested before the time, so it gets one try even with a timeout of 0. The loop
// does not sleep, because a pause would be added to the times Announce measures.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (done())
            return true;
        if (MsSince(start) > timeoutMs)
            return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

Figures Summarize(std::vector<double> samples) {
    Figures f;
    f.count = samples.size();
    // Leaves the figures at zero; without this, size() - 1 in `at` would wrap round to a huge
    // index.
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        // Rounds to the nearest rank: with 10 samples the median is index 5 (0.5 * 9 + 0.5), low
        // is index 1 and high index 8.
        return samples[static_cast<size_t>(q * (samples.size() - 1) + 0.5)];
    };
    f.median = at(0.5);
    f.low = at(0.1);
    f.high = at(0.9);
    return f;
}

namespace {

std::string FileText(const std::string& path) {
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD n = 0;
    // Reads until nothing more comes instead of asking for the size, since files under /proc
    // report a size of 0.
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    CloseHandle(file);
    return text;
}

// Wine answers zero for another process's private bytes; the resident
// anonymous memory of its Unix process is the nearest figure. The process is
// found by its command line, which under Wine is the program's Windows path.
double PrivateMbOf(const std::string& exePath) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    double mb = 0;
    do {
        const std::string dir = std::string("Z:\\proc\\") + entry.cFileName;
        // Process folders start with a digit. The comparison takes in the NUL that ends the first
        // argument, so a longer path beginning with exePath does not match. Here `continue` goes
        // on to FindNextFileA.
        if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9' ||
            FileText(dir + "\\cmdline")
                .compare(0, exePath.size() + 1, std::string(exePath.c_str(), exePath.size() + 1)))
            continue;
        const std::string status = FileText(dir + "\\status");
        const size_t at = status.find("RssAnon:");
        // Skips the 8 characters of the label; atof passes over the blanks and stops at the unit,
        // so 20480 kB gives 20 MB.
        if (at != std::string::npos)
            mb = std::atof(status.c_str() + at + 8) / 1024.0;
        // The first match ends the search, so a second process started from the same path is not
        // counted.
        break;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return mb;
}

} // namespace

Resources ResourcesOf(unsigned long processId, const std::string& exePath) {
    Resources r;
    // Found by path and not by processId, so it is filled in even when the process cannot be
    // opened.
    r.privateMb = PrivateMbOf(exePath);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process)
        return r;
    r.gdi = GetGuiResources(process, GR_GDIOBJECTS);
    r.user = GetGuiResources(process, GR_USEROBJECTS);
    DWORD handles = 0;
    if (GetProcessHandleCount(process, &handles))
        r.handles = handles;
    CloseHandle(process);
    return r;
}

std::string ItemText(const std::string& code, const std::string& barcode) {
    // The NUL is added as a one-character string because appending "\0" as a literal would add
    // nothing.
    return code + "\r\n" + barcode + "\r\n" + std::string(1, '\0');
}

double Subject::Start() {
    const Clock::time_point start = Clock::now();
    if (!process_.Start(exe_))
        return -1;
    const DWORD id = process_.Id();
    const bool shown = SpinUntil(
        [&] {
            form_ = testsupport::FindTopWindow(class_.c_str(), nullptr, id, 0);
            return form_ && IsWindowVisible(form_);
        },
        30000);
    // Taken before the controls are looked up, so that search is not part of the start time.
    const double ms = MsSince(start);
    if (!shown)
        return -1;
    std::vector<HWND> fields = testsupport::FindDescendants(form_, "Edit");
    // Sorted by position because the other methods go by index: 0 is the top field, 2 the lowest.
    std::sort(fields.begin(), fields.end(), [](HWND a, HWND b) {
        return testsupport::RectIn(a).top < testsupport::RectIn(b).top;
    });
    std::vector<HWND> trees = testsupport::FindDescendants(form_, "SysTreeView32");
    // fields_ has room for exactly three. A failure here leaves the program running until Stop.
    if (fields.size() != 3 || trees.empty())
        return -1;
    std::copy(fields.begin(), fields.end(), fields_);
    tree_ = trees[0];
    return ms;
}

void Subject::Stop() {
    if (!Running())
        return;
    // Each ends the way its user ends it: Dravelin on the close command, the
    // floor on closing its window. The item is left as it was.
    if (class_ == "TFormDravelin")
        manager_.SetItem(ItemText("close", ""));
    else
        PostMessageA(form_, WM_CLOSE, 0, 0);
    if (!process_.Wait(10000))
        process_.Terminate();
    form_ = tree_ = nullptr;
}

std::string Subject::Field(int i) const {
    return testsupport::ControlText(fields_[i]);
}

bool Subject::Shows(const std::string& code, const std::string& name,
                    const std::string& barcode) const {
    // The barcode is set last by both programs: the other two are read only
    // once it shows, so that each look costs the same few messages.
    return Field(2) == barcode && Field(0) == code && Field(1) == name;
}

double Subject::Announce(const std::string& code, const std::string& name,
                         const std::string& barcode) {
    const Clock::time_point start = Clock::now();
    if (!manager_.SetItem(ItemText(code, barcode)))
        return -1;
    // If the fields already show these values the first look succeeds and the time means little,
    // so each announcement should differ from the one before.
    if (!SpinUntil([&] { return Shows(code, name, barcode); }, 60000))
        return -1;
    return MsSince(start);
}

void Subject::PressEnter() const {
    // Posted, not sent: this returns before the program has handled the key, so the caller must
    // wait for the tree to change.
    PostMessageA(fields_[2], WM_KEYDOWN, VK_RETURN, 1);
}

unsigned long Subject::TreeCount() const {
    return static_cast<unsigned long>(SendMessageA(tree_, TVM_GETCOUNT, 0, 0));
}

} // namespace bench
