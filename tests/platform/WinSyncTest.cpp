/*
 * Checks the events, waits, per-thread values, tick counter and critical section behind
 * platform/Windows.h. EventSet creates the events of a case and closes them when the case ends, so
 * tests that use it join their threads first, because waiters hold plain handles. The table cases
 * poll with a zero timeout and need no second thread; the others start real threads and read plain
 * results only after joining them. A stop event or tick source that a test installs is taken out
 * again before the test ends.
 */
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Owns the events of one case and closes them at its end.
struct EventSet {
    std::vector<HANDLE> handles;
    HANDLE Add(bool manual, bool signalled) {
        // The vector keeps creation order, so an event's index here is also the index a multi-wait
        // reports for it.
        handles.push_back(CreateEvent(nullptr, manual, signalled, nullptr));
        return handles.back();
    }
    ~EventSet() {
        for (HANDLE h : handles)
            CloseHandle(h);
    }
};

// The three vectors run in parallel, one entry per event. The test loops over manual and indexes
// the other two without a check, so all three need the same length.
struct WaitCase {
    const char* name;
    std::vector<bool> manual;    // per event
    std::vector<bool> signalled; // initial state
    DWORD expected;
    std::vector<bool> afterwards; // still signalled after the wait
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitSemantics : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSemantics, LowestSignalledWinsAndOnlyItIsConsumed) {
    const WaitCase& c = GetParam();
    EventSet set;
    for (std::size_t i = 0; i < c.manual.size(); ++i)
        set.Add(c.manual[i], c.signalled[i]);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(set.handles.size()), set.handles.data(),
                                     FALSE, 0),
              c.expected);
    // A zero wait also consumes an auto-reset event, so each is probed just once. In
    // TieGoesToLowestAuto events 1 and 2 start signalled; the wait above returns WAIT_OBJECT_0 + 1
    // and resets event 1, which leaves only event 2 to be found here.
    for (std::size_t i = 0; i < set.handles.size(); ++i)
        EXPECT_EQ(WaitForSingleObject(set.handles[i], 0) == WAIT_OBJECT_0, c.afterwards[i])
            << "event " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitSemantics,
    ::testing::Values(
        WaitCase{"NoneSignalled", {false, false}, {false, false}, WAIT_TIMEOUT, {false, false}},
        WaitCase{"TieGoesToLowestAuto",
                 {false, false, false},
                 {false, true, true},
                 WAIT_OBJECT_0 + 1,
                 {false, false, true}},
        WaitCase{"ManualStaysSignalled", {true, false}, {true, true}, WAIT_OBJECT_0, {true, true}},
        WaitCase{"OnlyLaterSignalled",
                 {false, true, false},
                 {false, false, true},
                 WAIT_OBJECT_0 + 2,
                 {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitSemantics, AutoResetReleasesExactlyOneOfTwoWaiters) {
    EventSet set;
    HANDLE event = set.Add(false, false);
    HANDLE done = set.Add(false, false);
    std::atomic<int> released{0};
    auto waiter = [&] {
        // The time limit, unlike INFINITE, lets a lost signal end the thread and show up as a
        // wrong count instead of a join that never returns.
        if (WaitForSingleObject(event, 60000) == WAIT_OBJECT_0) {
            // Counted before done is set, so the main thread, once woken by done, already sees the
            // increment.
            ++released;
            SetEvent(done);
        }
    };
    std::thread a(waiter), b(waiter);
    // Give both a chance to block; correctness does not depend on it.
    Sleep(20);
    SetEvent(event);
    ASSERT_EQ(WaitForSingleObject(done, 60000), WAIT_OBJECT_0);
    // The second waiter must still be blocked; release it to end the test.
    EXPECT_EQ(WaitForSingleObject(done, 50), WAIT_TIMEOUT);
    EXPECT_EQ(released.load(), 1);
    SetEvent(event);
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 2);
}

TEST(WaitSemantics, ManualResetReleasesEveryWaiter) {
    EventSet set;
    HANDLE event = set.Add(true, false);
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(event, 60000) == WAIT_OBJECT_0)
                ++released;
        });
    // Some threads may not be waiting yet. A manual-reset event stays signalled, so latecomers
    // pass as well.
    SetEvent(event);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(released.load(), 3);
}

TEST(WaitSemantics, SignalFromAnotherThreadWakesAMultiWait) {
    EventSet set;
    HANDLE handles[2] = {set.Add(false, false), set.Add(false, false)};
    // Either order works: if this runs before the wait begins, the event stays signalled until the
    // wait consumes it.
    std::thread signaller([&] { SetEvent(handles[1]); });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    signaller.join();
}

TEST(WaitSemantics, TimesOutWhenNothingIsSignalled) {
    EventSet set;
    HANDLE event = set.Add(false, false);
    EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
    SetEvent(event);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(WaitSemantics, BadHandlesAndArgumentsFail) {
    HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    EventSet set;
    HANDLE valid = set.Add(true, true);

    // Cleared first, so the error code read below must come from the failed wait.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);

    // One bad handle fails the whole wait, even beside a signalled one.
    HANDLE mixed[2] = {valid, closed};
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
    // Waiting for all handles is refused even for one valid handle, with an error of its own that
    // sets it apart from a bad handle.
    EXPECT_EQ(WaitForMultipleObjects(1, mixed, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(WaitForMultipleObjects(0, mixed, FALSE, 0), WAIT_FAILED);

    EXPECT_FALSE(SetEvent(closed));
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(WaitSemantics, ClosingDuringAWaitLeavesTheWaitIntact) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(event, 100); });
    Sleep(10);
    EXPECT_TRUE(CloseHandle(event));
    waiter.join();
    // A wait already running keeps the object alive and times out; one that
    // had not started yet sees the closed handle. Either way nothing is freed
    // under the waiter (the sanitizer build checks that), and later calls
    // see an invalid handle.
    EXPECT_TRUE(result == WAIT_TIMEOUT || result == WAIT_FAILED) << result;
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
}

TEST(LastError, IsPerThread) {
    SetLastError(5);
    // Starts at neither expected value, so a 0 afterwards proves that the thread wrote it.
    DWORD seen = 1;
    std::thread([&] { seen = GetLastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(GetLastError(), 5u);
}

TEST(StopEvent, IsPerThread) {
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    SetCurrentThreadStopEvent(stop);
    HANDLE seen = stop;
    std::thread([&] { seen = GetCurrentThreadStopEvent(); }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(GetCurrentThreadStopEvent(), stop);
    // Later tests may run on this same thread, so the slot is emptied before its handle is closed.
    SetCurrentThreadStopEvent(nullptr);
    CloseHandle(stop);
}

TEST(TickCount, InjectedClockWrapsAsUnsigned) {
    DWORD now = 0xFFFFFF00u;
    // The clock reads now by reference, so changing the variable moves the time.
    platform::SetTickSource([&] { return now; });
    const DWORD start = GetTickCount();
    now += 0x200; // wraps past zero
    // The counter went from 0xFFFFFF00 to 0x100; unsigned subtraction still gives 0x200.
    EXPECT_EQ(GetTickCount() - start, 0x200u);
    // An empty source brings back a clock that advances by itself, and drops the lambda that
    // refers to the local now.
    platform::SetTickSource({});
    const DWORD a = GetTickCount();
    Sleep(2);
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - a), 1u);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    BOOL other = TRUE;
    // This needs another thread, because the owner could enter again. TRUE beforehand makes the
    // FALSE a real answer.
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        // Only a thread that got the section may leave it, and it must do so before the section is
        // deleted.
        if (other)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&cs);
}

} // namespace
