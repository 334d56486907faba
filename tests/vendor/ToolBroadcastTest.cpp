// vantorsim tells running programs about plugged and pulled adapters and
// about a resume, over the broadcast channel.

#include "SimTestSupport.h"
#include "platform/Broadcast.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace simtest {
namespace {

int RunTool(const std::vector<std::string>& args) {
    const std::string tool = BinDir() + "/vantorsim";
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Received {
public:
    void Add(const platform::BroadcastMessage& m) {
        std::lock_guard lock(mutex_);
        messages_.push_back(m);
        changed_.notify_all();
    }
    // Waits until count messages arrived (bounded, so a lost one fails the test).
    std::vector<platform::BroadcastMessage> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(60),
                          [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<platform::BroadcastMessage> messages_;
};

using ToolBroadcast = SimTest;

TEST_F(ToolBroadcast, UnplugPlugSuspendAndResumeReachAListeningProgram) {
    ::setenv("VANTORSIM_SCENARIO", scenario_.c_str(), 1);
    const std::string channel = "VantorSimTest" + std::to_string(::getpid());
    Received received;
    platform::BroadcastListener listener(
        [&](const platform::BroadcastMessage& m) { received.Add(m); }, channel);
    ASSERT_TRUE(listener.IsListening()) << listener.Error();

    ASSERT_EQ(RunTool({"--channel", channel, "unplug", "USB\\VID_0ACE&PID_1215"}), 0);
    auto got = received.WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_DEVICECHANGE);
    EXPECT_EQ(got[0].wParam, DBT_DEVNODES_CHANGED);
    EXPECT_NE(ReadText(dir_ / "world.state").find("Plugged=0"), std::string::npos);

    ASSERT_EQ(RunTool({"--channel", channel, "plug", "USB\\VID_0ACE&PID_1215"}), 0);
    got = received.WaitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, WM_DEVICECHANGE);

    ASSERT_EQ(RunTool({"--channel", channel, "suspend"}), 0);
    got = received.WaitFor(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].message, WM_POWERBROADCAST);
    EXPECT_EQ(got[2].wParam, PBT_APMSUSPEND);

    ASSERT_EQ(RunTool({"--channel", channel, "resume"}), 0);
    got = received.WaitFor(5);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[3].message, WM_POWERBROADCAST);
    EXPECT_EQ(got[3].wParam, PBT_APMRESUMEAUTOMATIC);
    EXPECT_EQ(got[4].wParam, PBT_APMRESUMESUSPEND);

    // A refused command changes nothing and tells no one.
    EXPECT_EQ(RunTool({"--channel", channel, "unplug", "NO-SUCH-ADAPTER"}), 1);
    EXPECT_EQ(RunTool({"--channel", "../bad", "resume"}), 2);
    EXPECT_EQ(received.WaitFor(5).size(), 5u);
}

} // namespace
} // namespace simtest
