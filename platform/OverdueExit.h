// A step of the start that another party may hold for good (a display
// server that takes the connection and never answers): unless the step is
// done within its bound, the process reports and ends from a thread of its
// own. Only for steps taken before the process has made or written anything
// another process could find half done.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class OverdueExit {
public:
    // report runs on the bound's own thread once the bound passes (it writes
    // the line that says why); the process then ends with status through
    // EndProcessNow.
    OverdueExit(std::chrono::milliseconds bound, std::function<void()> report, int status);
    // The step is done: the bound no longer applies.
    ~OverdueExit();
    OverdueExit(const OverdueExit&) = delete;
    OverdueExit& operator=(const OverdueExit&) = delete;

private:
    void Watch(std::chrono::milliseconds bound, const std::function<void()>& report, int status);

    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::thread watcher_;
};

} // namespace platform
