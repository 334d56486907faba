// vantorsim tells running programs about plugged and pulled adapters and
// about a resume, over the broadcast channel.

#include "SimTestSupport.h"
#include "platform/Broadcast.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace simtest {
namespace {

struct ToolRun {
    int exitCode = -1;
    std::string errors; // standard error
};

// Runs vantorsim with args; its standard error goes to errorsFile.
ToolRun RunToolCapturing(const std::vector<std::string>& args, const std::string& errorsFile) {
    const std::string tool = BinDir() + "/vantorsim";
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadText(errorsFile);
    return run;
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

class ToolBroadcast : public SimTest {
protected:
    int RunTool(const std::vector<std::string>& args) {
        return RunToolCapturing(args, dir_ / "errors.txt").exitCode;
    }
};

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
    EXPECT_EQ(RunTool({"--channel", "../bad", "resume"}), 1);
    EXPECT_EQ(received.WaitFor(5).size(), 5u);
}

// A value the tool refuses is answered with status 1 and one line that names
// it; only a command line of the wrong shape gets status 2 and the usage.
TEST_F(ToolBroadcast, RefusedArgumentIsOneLineAndWrongUsageShowsTheUsage) {
    ::setenv("VANTORSIM_SCENARIO", scenario_.c_str(), 1);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string names; // in the message
    };
    const std::vector<Case> cases = {
        {{"move", "Home-WPA2", "loud"}, 1, "the signal 'loud'"},
        {{"add-ap", "New", "Channel"}, 1, "'Channel' is no Key=Value setting"},
        {{"key", "Home-WPA2", "new\npass phrase"}, 1, "argument 2 holds a control character"},
        {{"--channel", "bad\x1B[2J/", "resume"}, 1, "'bad\\x1B[2J/'"},
        {{"move", "Home-WPA2"}, 2, "move takes an SSID and a signal"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"--channel"}, 2, "vantorsim: --channel needs a name"},
        // The argument the user wrote, not a line of a scenario.
        {{"add-ap", "NewNet", "Channel=99"}, 1, "vantorsim: Channel=99: no such channel"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunToolCapturing(c.args, dir_ / "errors.txt");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.names), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.rfind("vantorsim: ", 0), 0u) << run.errors;
        const auto lines = std::count(run.errors.begin(), run.errors.end(), '\n');
        if (c.exitCode == 1) {
            EXPECT_EQ(lines, 1) << run.errors;
        } else {
            EXPECT_NE(run.errors.find("usage: vantorsim"), std::string::npos) << run.errors;
        }
    }
}

// Wrong usage is told as such even where the world cannot be had: a state
// file in a folder that does not exist, or a data folder that cannot be made.
TEST_F(ToolBroadcast, WrongUsageWithoutAWorldShowsTheUsage) {
    const std::vector<std::vector<std::string>> cases = {{"bogus"}, {""}, {"move"}, {}};
    WriteText(dir_ / "file", "");
    for (const bool stateSet : {true, false}) {
        if (stateSet) {
            ::setenv("VANTORSIM_STATE", (dir_ / "missing/world.state").c_str(), 1);
        } else {
            ::unsetenv("VANTORSIM_STATE");
            ::setenv("VANTORSIM_HOME", (dir_ / "file/home").c_str(), 1);
        }
        for (const auto& args : cases) {
            const ToolRun run = RunToolCapturing(args, dir_ / "errors.txt");
            EXPECT_EQ(run.exitCode, 2) << run.errors;
            EXPECT_EQ(run.errors.rfind("vantorsim: ", 0), 0u) << run.errors;
            EXPECT_NE(run.errors.find("\nusage: vantorsim"), std::string::npos) << run.errors;
        }
        // A right command still says why it cannot be done.
        EXPECT_EQ(RunToolCapturing({"state"}, dir_ / "errors.txt").exitCode, 1);
    }
}

} // namespace
} // namespace simtest
