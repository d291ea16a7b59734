// A window program the benchmark watches from outside: Dravelin.exe or the
// bare floor, started, found (fields top to bottom: code, name, barcode; the
// tree), read and stopped the same way for both, so that each figure and its
// floor are observed alike. Also the clock, the figures of a sample, and the
// resource counts of a process.
#pragma once

#include "lib/forms/WinApi.h"
#include "tests/win/support/ManagerControl.h"
#include "tools/probe/Process.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start);

// Spins (pumping this thread's messages) until `done()` or the time is up.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 10000);

struct Figures {
    double median = 0, low = 0, high = 0; // low and high: 10th and 90th percentile
    size_t count = 0;
};
Figures Summarize(std::vector<double> samples);

// Private memory (MB), GDI and USER objects and handles of a process. Under
// Wine the last three read 0 for another process (GetGuiResources and the
// handle count are not kept there), and the memory is the Unix process's
// resident anonymous memory.
struct Resources {
    double privateMb = 0;
    unsigned long gdi = 0, user = 0, handles = 0;
};
Resources ResourcesOf(unsigned long processId, const std::string& exePath);

// As the manager application writes its item: CF_TEXT, ending in a NUL.
std::string ItemText(const std::string& code, const std::string& barcode);

class Subject {
public:
    Subject(std::string exe, std::string windowClass, testsupport::ManagerControl& manager)
        : exe_(std::move(exe)), class_(std::move(windowClass)), manager_(manager) {}
    ~Subject() { Stop(); }

    // Starts the program and waits for its window to be visible; the time
    // from the start to that, in ms, or a negative value on failure.
    double Start();
    void Stop();
    unsigned long Id() const { return process_.Id(); }
    Resources Usage() const { return ResourcesOf(process_.Id(), exe_); }
    bool Running() const { return process_.Valid() && process_.IsRunning(); }

    std::string Field(int i) const;
    bool Shows(const std::string& code, const std::string& name, const std::string& barcode) const;
    // Announces the item and waits until the fields show it; ms, or negative.
    double Announce(const std::string& code, const std::string& name, const std::string& barcode);
    void PressEnter() const; // in the barcode field
    unsigned long TreeCount() const;
    HWND Tree() const { return tree_; }
    HWND Form() const { return form_; }

private:
    std::string exe_, class_;
    testsupport::ManagerControl& manager_;
    testsupport::Process process_;
    HWND form_ = nullptr, tree_ = nullptr;
    HWND fields_[3] = {};
};

} // namespace bench
