/*
 * Starts a watcher thread that ends the process unless the destructor sets done_ within the bound.
 */
#include "platform/OverdueExit.h"

#include "platform/ProcessEnd.h"

namespace platform {

// watcher_ is declared last, so the mutex, condition and flag exist before the thread uses them
// and outlive it.
OverdueExit::OverdueExit(std::chrono::milliseconds bound, std::function<void()> report, int status)
    : watcher_(
          [this, bound, report = std::move(report), status] { Watch(bound, report, status); }) {}

OverdueExit::~OverdueExit() {
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        done_ = true;
    }
    doneChanged_.notify_one();
    watcher_.join();
}

void OverdueExit::Watch(std::chrono::milliseconds bound, const std::function<void()>& report,
                        int status) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (doneChanged_.wait_for(lock, bound, [this] { return done_; }))
        return;
    lock.unlock();
    if (report)
        report();
    BeginProcessEnd(status);
    EndProcessNow();
}

} // namespace platform
