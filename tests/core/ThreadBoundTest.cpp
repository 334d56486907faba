// A thread held inside a call that outlasts its stop bound: waited for while
// the program runs on, left behind by a process that is ending.
#include "core/ThreadBound.h"
#include "platform/ProcessEnd.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Stands for a library call that hangs: it watches no stop request.
class HeldThread : public TThread {
public:
    HeldThread() : TThread(false), release_(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
        AfterConstruction();
    }
    ~HeldThread() override {
        Release();
        WaitFor(INFINITE);
        CloseHandle(release_);
    }
    void Release() { SetEvent(release_); }

protected:
    void Execute() override { WaitForSingleObject(release_, INFINITE); }

private:
    const HANDLE release_;
};

class ThreadBoundDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(ThreadBoundDeathTest, AnEndingProcessLeavesTheThreadAndEndsWithItsStatus) {
    EXPECT_EXIT(
        {
            platform::AtEndProcessNow([] { std::fputs("left half done: none\n", stderr); });
            HeldThread thread;
            platform::BeginProcessEnd(3);
            platform::BeginProcessEnd(5); // the first status stays
            EXPECT_FALSE(thread.WaitFor(10));
            OutwaitThread(thread, "bound passed");
            std::exit(100); // not reached: the thread was waited for
        },
        testing::ExitedWithCode(3), "left half done: none");
}

TEST(ThreadBound, WhileTheProgramRunsOnTheThreadIsWaitedFor) {
    HeldThread thread;
    ASSERT_FALSE(thread.WaitFor(10));
    // Released from another thread once the wait has begun; nothing here
    // ends the process, so the wait returns with the thread ended.
    std::thread releaser([&thread] { thread.Release(); });
    OutwaitThread(thread, "bound passed");
    EXPECT_TRUE(thread.Finished());
    releaser.join();
}
