/*
 * Checks the life cycle of TThread: when Execute may start, how a thread ends or is waited for,
 * what happens to an exception, and on which thread the callbacks run. Worker takes a replaceable
 * body and records what its thread did, while PostedCalls lets a test decide when queued main
 * thread calls run. The runner is state shared by the whole process, so the fixture clears it
 * after each test. The exit test forks, because it has to watch a whole program end.
 */
#include "vcl/Classes.h"
#include "vcl/Exceptions.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kForever = 0xFFFFFFFF;

// Runs until told to stop; remembers what happened on which thread.
class Worker : public TThread {
public:
    explicit Worker(bool createSuspended, bool untilTerminated = false)
        : TThread(createSuspended), untilTerminated_(untilTerminated) {
        // Execute reads this; it must be in place before the thread runs.
        greeting_ = "ready";
        // Comes last because it lets a thread that was not created suspended begin; a member set
        // after it could be read by Execute too early.
        AfterConstruction();
    }
    // The thread has to be joined here, while the members that Execute uses still exist; in a base
    // destructor they would be gone already. A body that never returns would block this wait.
    ~Worker() override {
        Terminate();
        WaitFor(kForever);
    }
    // Counts how often Execute was entered. The plain fields below have no lock, so tests read
    // them after WaitFor has returned.
    std::atomic<int> runs{0};
    std::string seen;
    std::thread::id executeThread;
    // Set it before Start, since Execute reads it without a lock.
    std::function<void()> body;

protected:
    void Execute() override {
        seen = greeting_;
        executeThread = std::this_thread::get_id();
        ++runs;
        if (body) {
            body();
        }
        // Terminate does not break into running code; the thread ends once this check sees the
        // request.
        while (untilTerminated_ && !Terminated()) {
            std::this_thread::yield();
        }
    }

private:
    const bool untilTerminated_;
    std::string greeting_;
};

class ThreadTest : public ::testing::Test {
protected:
    // The runners set by tests capture locals by reference, so one left in place would reach into
    // a destroyed PostedCalls when a later test ends a thread.
    void TearDown() override { TThread::SetMainThreadRunner({}); }
};

TEST_F(ThreadTest, RunningThreadStartsAfterTheDerivedConstructor) {
    Worker worker(false);
    EXPECT_TRUE(worker.WaitFor(kForever));
    EXPECT_EQ(worker.seen, "ready");
    EXPECT_EQ(worker.runs, 1);
    EXPECT_TRUE(worker.Finished());
}

// The second Start must throw whether or not the thread has finished by then, as the test does not
// control that timing.
TEST_F(ThreadTest, SuspendedThreadRunsOnlyWhenStarted) {
    Worker worker(true);
    EXPECT_TRUE(worker.Suspended());
    EXPECT_EQ(worker.runs, 0);
    worker.Start();
    EXPECT_THROW(worker.Start(), EThread);
    worker.Resume(); // already running: nothing more happens
    EXPECT_TRUE(worker.WaitFor(kForever));
    EXPECT_EQ(worker.runs, 1);

    Worker stopped(true);
    stopped.Terminate();
    stopped.Start();
    EXPECT_TRUE(stopped.WaitFor(kForever));
    EXPECT_EQ(stopped.runs, 0) << "a thread terminated before it started skips Execute";
}

TEST_F(ThreadTest, TerminateEndsACooperativeThreadAndWaitForIsBounded) {
    Worker worker(false, true);
    // This worker cannot end by itself, so the bounded wait has to run out however fast the
    // machine is.
    EXPECT_FALSE(worker.WaitFor(20)) << "the thread runs until it is terminated";
    EXPECT_FALSE(worker.Finished());
    worker.Terminate();
    EXPECT_TRUE(worker.Terminated());
    EXPECT_TRUE(worker.WaitFor(kForever));

    // Destroying a running thread terminates and joins it.
    { Worker scoped(false, true); }
}

// An exception that leaves a plain std::thread function ends the program. Here it is kept as an
// exception pointer, and rethrowing it shows that its type survived.
TEST_F(ThreadTest, ExceptionInExecuteIsKeptNotFatal) {
    Worker worker(true);
    worker.body = [] { throw EAbort("stop here"); };
    worker.Start();
    EXPECT_TRUE(worker.WaitFor(kForever));
    ASSERT_TRUE(worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(worker.FatalException()), EAbort);
}

// Stands in for the visual part's event loop: the runner posts, the test's
// main thread drains.
class PostedCalls {
public:
    void Post(std::function<void()> call) {
        const std::lock_guard<std::mutex> guard(mutex_);
        calls_.push_back(std::move(call));
        changed_.notify_all();
    }
    // Blocks until a call is queued, then runs exactly one, in posting order.
    void RunOne() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !calls_.empty(); });
        auto call = std::move(calls_.front());
        calls_.pop_front();
        // The call must run without the lock: it may release a worker that posts again, or post
        // itself, which would deadlock on mutex_.
        lock.unlock();
        call();
    }
    int posted = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
};

TEST_F(ThreadTest, OnTerminateAndSynchronizeRunOnTheMainThroughTheRunner) {
    PostedCalls loop;
    TThread::SetMainThreadRunner([&](std::function<void()> call) { loop.Post(std::move(call)); });
    const auto mainThread = std::this_thread::get_id();

    Worker worker(true);
    std::thread::id syncThread;
    std::thread::id terminateThread;
    worker.body = [&] { TThread::Synchronize([&] { syncThread = std::this_thread::get_id(); }); };
    worker.OnTerminate = [&](TThread* sender) {
        EXPECT_EQ(sender, &worker);
        terminateThread = std::this_thread::get_id();
    };
    // Both calls are drained before WaitFor, which on the main thread would serve them itself and
    // bypass the runner. The worker stays inside Synchronize until its call has run, so the second
    // queued call can only be OnTerminate.
    worker.Start();
    loop.RunOne(); // the Synchronize call
    loop.RunOne(); // OnTerminate
    EXPECT_TRUE(worker.WaitFor(kForever));
    EXPECT_NE(worker.executeThread, mainThread);
    EXPECT_EQ(syncThread, mainThread);
    EXPECT_EQ(terminateThread, mainThread);
}

// Nothing takes calls out of this queue, so served can reach 1 only if WaitFor runs the pending
// call itself. With a plain join the worker would wait for the main thread and the main thread for
// the worker.
TEST_F(ThreadTest, WaitForOnTheMainThreadServesSynchronizeInsteadOfDeadlocking) {
    PostedCalls neverDrained;
    TThread::SetMainThreadRunner(
        [&](std::function<void()> call) { neverDrained.Post(std::move(call)); });
    Worker worker(true);
    int served = 0;
    worker.body = [&] { TThread::Synchronize([&] { ++served; }); };
    bool terminated = false;
    worker.OnTerminate = [&](TThread*) { terminated = true; };
    worker.Start();
    EXPECT_TRUE(worker.WaitFor(kForever));
    EXPECT_EQ(served, 1);
    EXPECT_TRUE(terminated) << "WaitFor returns after OnTerminate ran";
}

// Relies on no runner being set, which the fixture's TearDown ensures after earlier tests.
TEST_F(ThreadTest, WithoutRunnerOnTerminateRunsOnTheEndingThread) {
    Worker worker(true);
    std::thread::id terminateThread;
    worker.OnTerminate = [&](TThread*) { terminateThread = std::this_thread::get_id(); };
    worker.Start();
    EXPECT_TRUE(worker.WaitFor(kForever));
    EXPECT_EQ(terminateThread, worker.executeThread);
}

// Writes its steps to a vector owned by the test. No lock is needed: without a runner they follow
// one another on the ending thread, and the test reads them after the promise is set.
class SelfFreeing : public TThread {
public:
    explicit SelfFreeing(std::vector<std::string>& events, std::promise<void>& gone)
        : TThread(true), events_(events), gone_(gone) {}
    ~SelfFreeing() override {
        // Recorded before set_value, which lets the test thread go on and read the events.
        events_.push_back("destroyed");
        gone_.set_value();
    }

protected:
    void Execute() override { events_.push_back("execute"); }

private:
    std::vector<std::string>& events_;
    std::promise<void>& gone_;
};

TEST_F(ThreadTest, FreeOnTerminateDeletesTheObjectAfterOnTerminate) {
    std::vector<std::string> events;
    std::promise<void> gone;
    auto* thread = new SelfFreeing(events, gone); // owns itself once started
    thread->FreeOnTerminate = true;
    thread->OnTerminate = [&](TThread*) { events.push_back("OnTerminate"); };
    thread->Start();
    // The pointer may be dangling as soon as Start is called, so the test waits on its own promise
    // instead of calling WaitFor.
    gone.get_future().wait();
    EXPECT_EQ(events, (std::vector<std::string>{"execute", "OnTerminate", "destroyed"}));
}

} // namespace

TEST(ThreadExit, AThreadStillWaitingForTheMainThreadDoesNotBlockTheExit) {
    // A self-freeing thread whose end handler waits for a main loop that no
    // longer runs, as when the program quits while such a thread is busy.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TThread::SetMainThreadRunner([](std::function<void()>) {}); // never runs a call
        class Waiting : public TThread {
        public:
            Waiting() : TThread(false) {
                // Has to be set before AfterConstruction, which lets the thread run.
                FreeOnTerminate = true;
                AfterConstruction();
            }

        protected:
            void Execute() override {
                Synchronize([] {});
            }
        };
        new Waiting;
        // Gives the thread time to get stuck in Synchronize before the exit begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Unlike _exit, this runs exit handlers and static destructors, where joining the stuck
        // thread would block.
        std::exit(0);
    }
    int status = -1;
    // Polls for about a minute, 6000 times 10 ms. waitpid answers 0 while the child runs and its
    // pid once it has ended.
    for (int i = 0; i < 6000 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the loop already collected the child, this call fails with -1 and leaves status as it
    // was; 0 means the child is still running.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        // Collects the killed child so that no zombie stays behind.
        waitpid(child, &status, 0);
        FAIL() << "the exit blocked";
    }
    EXPECT_TRUE(WIFEXITED(status));
}
