// A start step held for good by another party ends the process with its own
// line once the bound passes; a step done in time costs nothing.
#include "platform/OverdueExit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A step that never finishes, as a display server that never answers.
[[noreturn]] void HeldForGood() {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
        never.wait(lock);
}

TEST(OverdueExitDeathTest, AStepHeldForGoodEndsTheProcessWithItsLineAndStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const platform::OverdueExit overdue(
                50ms, [] { std::fputs("the display did not answer\n", stderr); }, 1);
            HeldForGood();
        },
        testing::ExitedWithCode(1), "the display did not answer");
}

TEST(OverdueExit, AStepDoneInTimeLeavesTheProcessRunning) {
    bool reported = false;
    {
        const platform::OverdueExit overdue(
            1h, [&reported] { reported = true; }, 1);
    }
    EXPECT_FALSE(reported);
}

} // namespace
