// The end of a process whose close path cannot finish: once it has begun to
// end, its bound ends it from a thread of its own, with the status given and
// the steps that leave nothing half done; an end within the bound is left
// alone. Each case runs in a child process.
#include "platform/ProcessEnd.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

class ProcessEndDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// True while the thread tid of this process sleeps (waits on a lock).
bool Asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Stands for a main thread inside a call that hangs.
[[noreturn]] void HoldForGood() {
    const HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WaitForSingleObject(never, INFINITE);
    std::_Exit(100);
}

TEST_F(ProcessEndDeathTest, TheBoundEndsAProcessWhoseCloseIsHeldWithItsStatusAndSteps) {
    EXPECT_EXIT(
        {
            platform::AtEndProcessNow([] { std::fputs("left half done: none\n", stderr); });
            platform::BoundProcessEnd(milliseconds(20),
                                      [] { std::fputs("bound passed\n", stderr); });
            platform::BeginProcessEnd(3);
            HoldForGood();
        },
        testing::ExitedWithCode(3), "bound passed\nleft half done: none");
}

// Armed at the start, the bound holds whenever the end begins (a signal while
// the start still runs), and only the first arming counts.
TEST_F(ProcessEndDeathTest, TheBoundArmedEarlyHoldsForAnEndThatBeginsLater) {
    EXPECT_EXIT(
        {
            platform::BoundProcessEnd(milliseconds(20));
            platform::BoundProcessEnd(std::chrono::hours(1));
            std::thread([] { platform::BeginProcessEnd(4); }).detach();
            HoldForGood();
        },
        testing::ExitedWithCode(4), "");
}

TEST_F(ProcessEndDeathTest, AnEndWithinTheBoundIsLeftAlone) {
    EXPECT_EXIT(
        {
            platform::BoundProcessEnd(std::chrono::minutes(1));
            platform::BeginProcessEnd(3);
            std::exit(7); // the ordinary end, with its own status
        },
        testing::ExitedWithCode(7), "");
}

// The bound passing while a stop that ran out ends the process too: the
// second caller waits until the first one's steps are done.
TEST_F(ProcessEndDeathTest, ASecondCallerWaitsForTheFirstOnesSteps) {
    EXPECT_EXIT(
        {
            static HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
            static HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
            platform::AtEndProcessNow([] {
                SetEvent(started);
                WaitForSingleObject(release, INFINITE);
                std::fputs("steps done\n", stderr);
            });
            static std::atomic<pid_t> second{0};
            platform::BeginProcessEnd(5);
            std::thread([] { platform::EndProcessNow(); }).detach();
            WaitForSingleObject(started, INFINITE);
            std::thread([] {
                second = ::gettid();
                platform::EndProcessNow();
            }).detach();
            // A second caller that did not wait would have ended the process
            // by now; one that waits is asleep until the steps are done.
            while (second == 0 || !Asleep(second))
                std::this_thread::yield();
            SetEvent(release);
            HoldForGood();
        },
        testing::ExitedWithCode(5), "steps done");
}

} // namespace
