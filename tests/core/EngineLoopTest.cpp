/*
 * Checks the engine's wait loop, its job queue, the status copies it hands out and the way its
 * thread ends. The loop tests call Execute on the test's own thread with a scripted wait, so no
 * real time passes; the thread tests start the real thread and delete the engine while a job
 * sleeps or waits for the library lock. TestEngine supplies the jobs, and its probe carries their
 * results past the engine's end. Status flows from the fake through CollectStatus into the copies
 * that GetStatus and GetNetInfo return.
 */
#include "EngineTestSupport.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using engine_test::EngineFixture;
using engine_test::Fake;
using engine_test::LockIsFree;

namespace {

// An engine with test jobs; they note their runs in order.
class TestEngine : public CNICAdapter {
public:
    using CNICAdapter::CNICAdapter;
    using CNICAdapter::Execute;
    // The thread must end here, not in the base destructor: by then the members below would be
    // gone while a job could still be using them.
    ~TestEngine() override { StopThread(); }

    // What the jobs saw; it outlives the engine.
    struct Probe {
        // In both results -1 means the job never got that far, 1 success and 0 that the call was
        // cut short.
        std::atomic<int> sleepResult{-1}; // SleepUnlessStopped of JobSleeps
        std::atomic<int> lockResult{-1};  // LockDll of JobWaitsForLock
        // A manual-reset event stays set, so the test sees it even when the job signals before the
        // test begins to wait.
        HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        ~Probe() { CloseHandle(started); }
    };
    std::vector<std::string> runs;
    // Shared, so that a test can keep its own reference and read the results after deleting the
    // engine.
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();

    void JobA() { runs.emplace_back("A"); }
    void JobB() { runs.emplace_back("B"); }
    void JobQueuesB() {
        runs.emplace_back("QueuesB");
        Queue(&TestEngine::JobB);
    }
    // Holds the library lock and sleeps long.
    void JobSleeps() {
        if (!LockDll())
            return;
        // Signalled only once the lock is held, so a test that has seen it knows the deletion hits
        // a job that owns the lock.
        SetEvent(probe->started);
        // Ten minutes, far beyond the 30 seconds the tests wait: only a stop can end this sleep in
        // a passing run.
        probe->sleepResult = SleepUnlessStopped(600000) ? 1 : 0;
        UnlockDll();
    }
    void JobWaitsForLock() {
        // Signalled before the lock is asked for, since the test holds the lock and the job would
        // otherwise never report.
        SetEvent(probe->started);
        const bool locked = LockDll();
        probe->lockResult = locked ? 1 : 0;
        if (locked) {
            // Leaves a trace in the fake's call count, by which the test can tell whether the job
            // went on to use the library.
            Lib().VantorWL_SiteSurveyScan();
            UnlockDll();
        }
    }
    // The queue stores pointers to members of the base class. The cast from a derived member is
    // valid because the job is called on a TestEngine.
    void Queue(void (TestEngine::*job)()) { QueueJob(static_cast<TToDoFunc::Method>(job)); }
};

// A wait that answers from a script (then the stop event) and notes the
// time-out of each call.
struct Script {
    std::vector<DWORD> results;
    std::vector<DWORD> timeouts;
    std::size_t next = 0;
};

// The script is shared with the returned function, so the test can read the noted time-outs
// afterwards. Answering with the stop event once the results run out guarantees that the loop
// ends.
EngineWaiter Scripted(const std::shared_ptr<Script>& script) {
    return [script](DWORD, const HANDLE*, DWORD ms) {
        script->timeouts.push_back(ms);
        return script->next < script->results.size() ? script->results[script->next++]
                                                     : WAIT_OBJECT_0;
    };
}

EngineContext WithWaiter(EngineWaiter waiter) {
    EngineContext context;
    context.Waiter = std::move(waiter);
    return context;
}

EngineContext WithTiming(EngineTiming timing) {
    EngineContext context;
    context.Timing = timing;
    return context;
}

// The values follow the order of the handles in the loop's wait: the stop event comes first, the
// wake event second.
constexpr DWORD Stop = WAIT_OBJECT_0;
constexpr DWORD Wake = WAIT_OBJECT_0 + 1;
constexpr DWORD Timeout = WAIT_TIMEOUT;

// The wait results to play, whether the system service manages the adapter, and then the
// time-outs, status notices and job runs expected.
struct LoopCase {
    const char* what;
    std::vector<DWORD> script;
    bool zeroCfg;
    std::vector<DWORD> timeouts;
    int statusNotices;
    int jobRuns;
};

void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.what;
}

class EngineLoop : public testing::TestWithParam<LoopCase> {};

// In the first case the loop waits 1000 ms, collects, then waits 2000 ms; the wake runs the job
// without collecting, and two more time-outs collect again. That makes three notices and five
// waits, the fifth being answered by the stop event. The last two cases leave a Timeout unused,
// which shows that the loop really ended at its first wait.
const LoopCase LoopCases[] = {
    {"collects_then_every_period_and_a_job_keeps_the_period",
     {Timeout, Wake, Timeout, Timeout},
     false,
     {1000, 2000, 2000, 2000, 2000},
     3,
     1},
    {"a_job_before_the_first_collection_keeps_the_first_wait",
     {Wake, Timeout},
     false,
     {1000, 1000, 2000},
     1,
     1},
    {"no_status_while_the_system_service_manages_the_adapter",
     {Timeout, Timeout},
     true,
     {1000, 2000, 2000},
     0,
     0},
    {"a_failed_wait_ends_the_loop", {WAIT_FAILED, Timeout}, false, {1000}, 0, 0},
    {"the_stop_event_ends_the_loop", {Stop, Timeout}, false, {1000}, 0, 0},
};

TEST_P(EngineLoop, FollowsTheScriptedWaits) {
    const LoopCase& c = GetParam();
    EngineFixture f;
    auto script = std::make_shared<Script>();
    script->results = c.script;
    auto engine = f.Make<TestEngine>(0, WithWaiter(Scripted(script)));
    engine->EnableZeroCfg = c.zeroCfg;
    // Queued before the loop starts, yet it runs only when the script reports a wake; the cases
    // without one expect no run.
    engine->Queue(&TestEngine::JobA);
    // Counted before the loop, so that any reads made while the engine was set up do not matter.
    const int before = Fake().Count("GetWLANStatus");

    engine->Execute();

    EXPECT_EQ(script->timeouts, c.timeouts);
    EXPECT_EQ(f.sink.Count(ncStatus), c.statusNotices);
    EXPECT_EQ(static_cast<int>(engine->runs.size()), c.jobRuns);
    if (c.zeroCfg) {
        EXPECT_EQ(Fake().Count("GetWLANStatus"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, EngineLoop, testing::ValuesIn(LoopCases),
                         [](const testing::TestParamInfo<LoopCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace

TEST(EngineJobs, AJobWaitsOnceAtItsNewPlaceAndJobsQueuedMeanwhileRunInTheSamePass) {
    EngineFixture f;
    auto engine = f.Make<TestEngine>();
    engine->Queue(&TestEngine::JobA);
    engine->Queue(&TestEngine::JobB);
    engine->Queue(&TestEngine::JobA);
    engine->Queue(&TestEngine::JobQueuesB);
    engine->LaunchToDoFunc();
    // Queueing A again moves it behind B instead of adding a second run. JobQueuesB adds B while
    // the pass is under way; B has already run by then, so it is queued afresh and runs last.
    EXPECT_EQ(engine->runs, (std::vector<std::string>{"B", "A", "QueuesB", "B"}));

    // The same method bound to another object is another job.
    TFuncList queue;
    auto* const first = reinterpret_cast<CNICAdapter*>(engine.get());
    // Serves only as a different address to compare with; no job is ever called through it.
    auto* const second = reinterpret_cast<CNICAdapter*>(&queue);
    const auto method = static_cast<TToDoFunc::Method>(&TestEngine::JobA);
    queue.AddFunc({method, first});
    queue.AddFunc({method, second});
    queue.AddFunc({method, first});
    // Adding the first pair again moved it behind the second, and a drained queue answers with an
    // empty job.
    EXPECT_EQ(queue.PopFunc().Object, second);
    EXPECT_EQ(queue.PopFunc().Object, first);
    EXPECT_TRUE(queue.PopFunc().Empty());
}

TEST(EngineStatus, CopiesStartDisconnectedAndFollowEachCollection) {
    EngineFixture f;
    auto engine = f.MakeEngine();
    WLStatus status;
    // Filled with a non-zero pattern so that any byte the engine leaves unwritten shows up in the
    // comparisons below.
    std::memset(&status, 0xCC, sizeof status);
    NetworkInfo info;
    std::memset(&info, 0xCC, sizeof info);
    WLProfile active{};
    engine->GetStatus(&status);
    engine->GetNetInfo(&info);
    const NetworkInfo zeroInfo{};
    WLStatus expected{};
    expected.MediaState = NdisMediaStateDisconnected;
    EXPECT_EQ(std::memcmp(&status, &expected, sizeof status), 0);
    EXPECT_EQ(std::memcmp(&info, &zeroInfo, sizeof info), 0);
    // Before the first collection there is no active profile to hand out.
    EXPECT_FALSE(engine->GetActiveProfile(&active));

    Fake().netInfo.IpAddr[0] = 192;
    engine->CollectStatus();
    engine->GetStatus(&status);
    engine->GetNetInfo(&info);
    EXPECT_EQ(status.MediaState, NdisMediaStateConnected);
    EXPECT_EQ(status.Rssi, -40);
    EXPECT_EQ(info.IpAddr[0], 192);
    EXPECT_TRUE(Fake().unlocked.empty());
    ASSERT_EQ(f.sink.Count(ncStatus), 1);
    EXPECT_TRUE(f.sink.Notices().back().lockFree); // posted after the lock was given back

    // Failed reads: disconnected, and an all-zero network record.
    Fake().statusResult = 0;
    Fake().netInfoResult = 0;
    engine->CollectStatus();
    engine->GetStatus(&status);
    engine->GetNetInfo(&info);
    EXPECT_EQ(status.MediaState, NdisMediaStateDisconnected);
    EXPECT_EQ(std::memcmp(&info, &zeroInfo, sizeof info), 0);

    // Not connected: the status itself is not read.
    Fake().mediaState = NdisMediaStateDisconnected;
    // The count is taken first because the earlier collections have already read the status.
    const int reads = Fake().Count("GetWLANStatus");
    engine->CollectStatus();
    EXPECT_EQ(Fake().Count("GetWLANStatus"), reads);
    // Each of the three collections posted a notice, including the one whose reads failed and the
    // one without a connection.
    EXPECT_EQ(f.sink.Count(ncStatus), 3);
}

TEST(EngineStatus, AStopEndingTheLockWaitSkipsTheLibraryAndTheNotice) {
    EngineFixture f;
    auto engine = f.MakeEngine();
    ASSERT_TRUE(f.lib.WaitLock(nullptr)); // somebody else holds the lock
    // Set beforehand, so the wait for the held lock inside CollectStatus ends at once instead of
    // blocking this thread.
    SetEvent(engine->StopEvent);
    const std::size_t calls = Fake().calls.size();
    engine->CollectStatus();
    EXPECT_EQ(Fake().calls.size(), calls);
    EXPECT_EQ(f.sink.Count(ncStatus), 0);
    EXPECT_TRUE(engine->Terminated());
    // A wait that used up the event would leave the loop unaware of the stop, so it must still be
    // signalled after ending the lock wait.
    EXPECT_EQ(WaitForSingleObject(engine->StopEvent, 0), WAIT_OBJECT_0); // still set for the loop
    f.lib.ReleaseLock();
}

// The real thread, with the time constants scaled down.
TEST(EngineThread, CollectsOnItsOwnAndEndsPromptlyWhenDeleted) {
    EngineFixture f;
    auto engine = f.Make<TestEngine>(0, WithTiming({1, 1, 2000}));
    engine->Start();
    // Three notices need the loop to go round repeatedly, not just to make its first collection.
    EXPECT_TRUE(f.sink.WaitFor(ncStatus, 3));
    engine.reset();
    EXPECT_TRUE(LockIsFree(f.lib));
}

TEST(EngineThread, DeletingTheEngineCutsASleepingJobAndFreesTheLock) {
    EngineFixture f;
    auto engine = f.Make<TestEngine>();
    // Taken before the engine is deleted, as the engine's own reference goes with it.
    const auto probe = engine->probe;
    engine->Start();
    engine->Queue(&TestEngine::JobSleeps);
    ASSERT_EQ(WaitForSingleObject(probe->started, 30000), WAIT_OBJECT_0);
    // Returns only after the thread has ended, so the probe can be read without further waiting.
    engine.reset();
    EXPECT_EQ(probe->sleepResult, 0); // woken by the stop, not by the time
    // The job's UnlockDll must have run after the sleep was cut, or the lock would stay taken for
    // everybody else.
    EXPECT_TRUE(LockIsFree(f.lib));
}

TEST(EngineThread, AJobWaitingForTheLockGivesUpWhenTheEngineIsDeleted) {
    EngineFixture f;
    auto engine = f.Make<TestEngine>();
    const auto probe = engine->probe;
    ASSERT_TRUE(f.lib.WaitLock(nullptr)); // a detection pass holds the lock
    engine->Start();
    engine->Queue(&TestEngine::JobWaitsForLock);
    ASSERT_EQ(WaitForSingleObject(probe->started, 30000), WAIT_OBJECT_0);
    // The job cannot pass the lock while this test holds it, so the count is stable here and must
    // not change when the engine goes.
    const int scans = Fake().Count("SiteSurveyScan");
    engine.reset();
    // The job came back from LockDll without the lock, although the lock is released only after
    // the engine is gone.
    EXPECT_EQ(probe->lockResult, 0);
    EXPECT_EQ(Fake().Count("SiteSurveyScan"), scans);
    f.lib.ReleaseLock();
}
