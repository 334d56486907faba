#include "vcl/Thread.h"

#include "vcl/Exceptions.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

struct SyncCall {
    std::function<void()> call;
    bool done = false;
    std::exception_ptr error;
};

// The calls waiting for the main thread, and the state every WaitFor watches.
// One lock and one condition serve both, so a waiting main thread wakes for
// either a finished thread or a new call to run.
struct SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<SyncCall>> queue;
    TThread::MainThreadRunner runner;
    std::thread::id mainThread;
};

// Lives to the end of the process and is never destroyed: a thread still
// waiting for the main thread when the program exits (a self-freeing thread
// whose last call never ran) would otherwise block the exit, because a
// condition variable cannot be destroyed while it has waiters.
SyncState& Sync() {
    static SyncState* const state = new SyncState;
    return *state;
}

} // namespace

TThread::TThread(bool createSuspended) : createSuspended_(createSuspended) {}

TThread::~TThread() {
    Terminate();
    if (!thread_.joinable()) {
        return;
    }
    if (std::this_thread::get_id() == thread_.get_id()) {
        thread_.detach(); // FreeOnTerminate: the thread deletes its own object
        return;
    }
    WaitFor(kInfinite);
    thread_.join();
}

void TThread::AfterConstruction() {
    if (!createSuspended_ && !started_.exchange(true)) {
        Launch();
    }
}

void TThread::Start() {
    if (started_.exchange(true)) {
        throw EThread("Cannot call Start on a running or finished thread");
    }
    Launch();
}

void TThread::Resume() {
    if (!started_.exchange(true)) {
        Launch();
    }
}

void TThread::Launch() {
    // The new thread waits until its handle is stored: it may finish and even
    // delete its object (FreeOnTerminate) before std::thread's move returns.
    const std::lock_guard<std::mutex> guard(launchMutex_);
    thread_ = std::thread([this] {
        { const std::lock_guard<std::mutex> launched(launchMutex_); }
        Run();
    });
}

void TThread::Run() {
    try {
        if (!Terminated()) {
            Execute();
        }
    } catch (...) {
        fatalException_ = std::current_exception();
    }
    if (OnTerminate) {
        try {
            Synchronize([this] { OnTerminate(this); });
        } catch (...) {
            if (!fatalException_) {
                fatalException_ = std::current_exception();
            }
        }
    }
    const bool freeSelf = FreeOnTerminate;
    {
        SyncState& sync = Sync();
        const std::lock_guard<std::mutex> guard(sync.mutex);
        finished_ = true;
        sync.changed.notify_all();
    }
    // Without FreeOnTerminate the owner may delete the object from here on.
    if (freeSelf) {
        delete this;
    }
}

bool TThread::WaitFor(std::uint32_t ms) {
    if (!started_ || finished_) {
        return true;
    }
    std::thread::id worker;
    {
        const std::lock_guard<std::mutex> guard(launchMutex_);
        worker = thread_.get_id();
    }
    if (std::this_thread::get_id() == worker) {
        return false; // a thread cannot outlive its own wait
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    SyncState& sync = Sync();
    std::unique_lock<std::mutex> lock(sync.mutex);
    const bool serveCalls = std::this_thread::get_id() == sync.mainThread;
    while (!finished_) {
        if (serveCalls && !sync.queue.empty()) {
            lock.unlock();
            CheckSynchronize();
            lock.lock();
            continue;
        }
        if (ms == kInfinite) {
            sync.changed.wait(lock);
        } else if (sync.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            return finished_;
        }
    }
    return true;
}

void TThread::SetMainThreadRunner(MainThreadRunner runner) {
    SyncState& sync = Sync();
    bool removed = false;
    {
        const std::lock_guard<std::mutex> guard(sync.mutex);
        removed = !runner;
        sync.runner = std::move(runner);
        sync.mainThread = std::this_thread::get_id();
    }
    if (removed) {
        CheckSynchronize(); // nobody would serve what is still queued
    }
}

void TThread::AbandonMainThreadCalls() {
    SyncState& sync = Sync();
    const std::lock_guard<std::mutex> guard(sync.mutex);
    sync.runner = [](const std::function<void()>&) {};
    sync.mainThread = std::thread::id();
}

void TThread::Synchronize(std::function<void()> call) {
    SyncState& sync = Sync();
    std::unique_lock<std::mutex> lock(sync.mutex);
    if (!sync.runner || std::this_thread::get_id() == sync.mainThread) {
        lock.unlock();
        call();
        return;
    }
    auto item = std::make_shared<SyncCall>();
    item->call = std::move(call);
    sync.queue.push_back(item);
    const MainThreadRunner runner = sync.runner;
    sync.changed.notify_all();
    lock.unlock();
    runner([] { TThread::CheckSynchronize(); });
    lock.lock();
    sync.changed.wait(lock, [&] { return item->done; });
    if (item->error) {
        std::rethrow_exception(item->error);
    }
}

void TThread::CheckSynchronize() {
    SyncState& sync = Sync();
    std::unique_lock<std::mutex> lock(sync.mutex);
    while (!sync.queue.empty()) {
        const std::shared_ptr<SyncCall> item = sync.queue.front();
        sync.queue.pop_front();
        lock.unlock();
        try {
            item->call();
        } catch (...) {
            item->error = std::current_exception();
        }
        lock.lock();
        item->done = true;
        sync.changed.notify_all();
    }
}
