// Watches, from a thread of its own, for the message boxes that this process
// shows, records each one's caption and text and presses its OK button. A
// box runs its own modal loop on the thread that shows it, so a test that
// makes its own thread show the standard error box needs someone else to
// answer it; the box still shows and is read as a user would see it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/probe/WindowProbe.h"

namespace testsupport {

class BoxWatcher {
public:
    BoxWatcher();
    ~BoxWatcher(); // stops watching
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    // Every box seen and dismissed so far, in order.
    std::vector<MessageBoxInfo> Boxes() const;

private:
    void Watch();

    mutable std::mutex mutex_;
    std::vector<MessageBoxInfo> boxes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
