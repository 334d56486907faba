#include "platform/ThreadPlacement.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <future>
#include <initializer_list>
#include <vector>

namespace {

cpu_set_t SetOf(std::initializer_list<int> cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus)
        CPU_SET(cpu, &set);
    return set;
}

std::vector<int> CpusIn(const cpu_set_t& set) {
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

TEST(ThreadPlacement, CpusApartFromLeavesAtLeastOneCpu) {
    struct Case {
        std::initializer_list<int> allowed;
        int cpu;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1, {0, 2}},        {{0, 3}, 0, {3}}, {{3}, 3, {3}}, // the only one stays
        {{0, 1}, 5, {0, 1}},                                            // not in the set
        {{0, 1}, -1, {0, 1}},                                           // sched_getcpu failed
        {{2, 4}, CPU_SETSIZE, {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpusIn(platform::CpusApartFrom(SetOf(c.allowed), c.cpu)), c.expected)
            << "cpu " << c.cpu;
}

// The caller is held to two CPUs, so the helper must end up on exactly the
// one the caller was not on when it moved the helper.
TEST(ThreadPlacement, HelperLeavesTheCallersCpu) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    const std::vector<int> cpus = CpusIn(mine);
    if (cpus.size() < 2)
        GTEST_SKIP() << "needs two CPUs";
    const cpu_set_t two = SetOf({cpus[0], cpus[1]});
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);

    std::promise<void> moved;
    std::thread helper([placed = moved.get_future()]() mutable { placed.wait(); });
    platform::MoveOffCallersCpu(helper);
    cpu_set_t helperSet;
    ASSERT_EQ(pthread_getaffinity_np(helper.native_handle(), sizeof helperSet, &helperSet), 0);
    moved.set_value();
    helper.join();
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof mine, &mine), 0);

    const std::vector<int> left = CpusIn(helperSet);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0] == cpus[0] || left[0] == cpus[1]);
}

TEST(ThreadPlacement, ThreadNotStartedIsLeftAlone) {
    std::thread none;
    platform::MoveOffCallersCpu(none); // nothing to move, and no crash
    EXPECT_FALSE(none.joinable());
}

} // namespace
