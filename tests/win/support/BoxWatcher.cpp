#include "tests/win/support/BoxWatcher.h"

namespace testsupport {

BoxWatcher::BoxWatcher() : thread_([this] { Watch(); }) {}

BoxWatcher::~BoxWatcher() {
    stop_ = true;
    thread_.join();
}

std::vector<MessageBoxInfo> BoxWatcher::Boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

void BoxWatcher::Watch() {
    const unsigned long self = GetCurrentProcessId();
    while (!stop_) {
        // Read once it shows: its texts are set while it is made.
        MessageBoxInfo box = FindMessageBox(nullptr, self, 0);
        if (!box.box || !IsWindowVisible(box.box)) {
            Sleep(10);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(box);
        }
        DismissMessageBox(box.box);
        // The same box is not counted twice while it closes.
        for (int i = 0; i < 500 && IsWindow(box.box); ++i)
            Sleep(10);
    }
}

} // namespace testsupport
