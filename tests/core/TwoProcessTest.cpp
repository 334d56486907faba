// Two or more Torvane processes started from copies of the program folder,
// each run in a private runtime folder so that parallel tests never meet.
#include "SpineTestSupport.h"

#include "tests/support/Spawn.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using spine_test::BinDir;
using spine_test::ReadFile;
using spine_test::TempDir;
using spine_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Start puts each new pid into running_ and Wait takes it out once the exit status is collected,
// so TearDown kills just what a test left running, also after a failed assertion. Every process
// gets the same env_, so the instances of one test share a runtime folder and can meet, while
// another test has its own.
class TorvaneProcesses : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here; TearDown still runs, with running_ empty.
        if (!fs::exists(BinDir() + "/Torvane") || !fs::exists(BinDir() + "/VantorWL.DLL"))
            GTEST_SKIP() << "Torvane and VantorWL.DLL are not built in this configuration";
        for (const char* sub : {"run", "data", "config", "state"})
            fs::create_directories(dir_.Path() / sub);
        env_["XDG_RUNTIME_DIR"] = dir_ / "run";
        env_["XDG_DATA_HOME"] = dir_ / "data";
        env_["XDG_CONFIG_HOME"] = dir_ / "config";
        // Just the folder of this file is created above; the last test relies on the file being
        // absent until a process writes it.
        env_["VANTORSIM_STATE"] = dir_ / "state/world.state";
        env_["VANTORSIM_SCENARIO"] = BinDir() + "/default.scn";
        // Lets Qt start without a display.
        env_["QT_QPA_PLATFORM"] = "offscreen";
    }

    void TearDown() override {
        for (const pid_t pid : running_) {
            // The waitpid after the kill reaps the child, so it is gone before dir_ is deleted
            // along with the fixture.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // A program folder: Torvane, the library, an empty log switch file and
    // the given settings file text (none when empty).
    std::string MakeProgramFolder(const std::string& name, const std::string& settings = "",
                                  const std::string& library = BinDir() + "/VantorWL.DLL") {
        const fs::path folder = dir_.Path() / name;
        fs::create_directories(folder);
        fs::copy_file(BinDir() + "/Torvane", folder / "Torvane");
        // An empty library path gives a folder without the library, for starts that must fail.
        if (!library.empty())
            fs::copy_file(library, folder / "VantorWL.DLL");
        WriteFile((folder / "Torvane.Log").string(), "");
        if (!settings.empty())
            WriteFile((folder / "Torvane.bin").string(), settings);
        return folder.string();
    }

    pid_t Start(const std::string& folder, std::vector<std::string> args = {}) {
        const pid_t pid =
            testsupport::SpawnWithEnvironment(folder + "/Torvane", std::move(args), env_);
        running_.push_back(pid);
        return pid;
    }

    // Exit status of a process that ends by itself.
    int Wait(pid_t pid) {
        const int status = testsupport::WaitForExit(pid);
        // Once reaped, the pid may be given to an unrelated process, which TearDown must not kill.
        std::erase(running_, pid);
        return status;
    }

    int Run(const std::string& folder, std::vector<std::string> args = {}) {
        return Wait(Start(folder, std::move(args)));
    }

    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended. That
    // second answer also collects the exit status, so Wait can't get it afterwards.
    static bool IsRunning(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    // Waits until the instance pid listens on the channel of profile root.
    void WaitUntilListening(pid_t pid, const std::string& root) {
        // Root "Quillon" and pid 471 give "Quillon.471."; the closing dot keeps pid 4711 from
        // matching.
        const std::string prefix = root + "." + std::to_string(pid) + ".";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Ends the wait at once when the process dies, rather than after 30 seconds. The fatal
            // assertions leave just this helper; the calling test goes on.
            ASSERT_TRUE(IsRunning(pid)) << "instance ended before listening";
            if (fs::exists(dir_.Path() / "run/torvane"))
                for (const auto& entry : fs::directory_iterator(dir_.Path() / "run/torvane"))
                    if (entry.path().filename().string().rfind(prefix, 0) == 0)
                        return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "instance " << pid << " never listened";
    }

    // The line end is part of the search, so text may precede the line but not follow it. A
    // missing file reads as empty and gives false.
    static bool LogHas(const std::string& file, const std::string& line) {
        return ReadFile(file).find(line + "\r\n") != std::string::npos;
    }

    TempDir dir_;
    std::map<std::string, std::string> env_;
    std::vector<pid_t> running_;
};

} // namespace

TEST_F(TorvaneProcesses, SecondStartHandsOverAndCloseEndsTheFirst) {
    const std::string app = MakeProgramFolder("app");
    const pid_t first = Start(app, {"/UI"});
    // Without this wait the second start could come before the first holds the mutex and listens.
    WaitUntilListening(first, "Quillon");

    EXPECT_EQ(Run(app), 0);
    EXPECT_TRUE(IsRunning(first));
    // The second run found the log taken and wrote the first numbered one.
    EXPECT_TRUE(LogHas(app + "/Torvane_000.Log", "Instance mutex already exists"));

    // Lower case is meant: the switch is matched without regard to case. This third run finds both
    // earlier log names in use and writes Torvane_001.Log.
    EXPECT_EQ(Run(app, {"/close"}), 0);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_TRUE(LogHas(app + "/Torvane_001.Log", "PM_CLOSE"));
}

// The root from the settings file separates the instances: "/Close" run from a folder ends the
// instance of that folder's root and leaves the other running.
TEST_F(TorvaneProcesses, DifferentProfileRootsRunSideBySide) {
    const std::string plain = MakeProgramFolder("plain");
    const std::string other = MakeProgramFolder("other", "[Setting]\nProfRoot=Other\n");
    const pid_t a = Start(plain);
    const pid_t b = Start(other);
    WaitUntilListening(a, "Quillon");
    WaitUntilListening(b, "Other");

    EXPECT_EQ(Run(other, {"/Close"}), 0);
    EXPECT_EQ(Wait(b), 0);
    EXPECT_TRUE(IsRunning(a));
    EXPECT_EQ(Run(plain, {"/Close"}), 0);
    EXPECT_EQ(Wait(a), 0);
}

TEST_F(TorvaneProcesses, FailedStartsEndNonZeroAndBroadcastNothing) {
    const std::string app = MakeProgramFolder("app");
    const pid_t running = Start(app);
    WaitUntilListening(running, "Quillon");

    // These starts share the runtime folder with the running instance, so a close request sent
    // before the failure would reach it.
    const std::string noLibrary = MakeProgramFolder("nolib", "", "");
    EXPECT_NE(Run(noLibrary, {"/Close"}), 0);
    EXPECT_NE(Run(noLibrary), 0);
    const std::string incomplete = BinDir() + "/../tests/noapfilter/VantorWL.DLL";
    if (fs::exists(incomplete)) {
        const std::string partial = MakeProgramFolder("partial", "", incomplete);
        EXPECT_NE(Run(partial, {"/Close"}), 0);
    }
    EXPECT_TRUE(IsRunning(running));
    // Checked before the "/Close" below, which is meant to reach this instance.
    EXPECT_FALSE(LogHas(app + "/Torvane.Log", "NotifyMsg(ncClose)"));

    EXPECT_EQ(Run(app, {"/Close"}), 0);
    EXPECT_EQ(Wait(running), 0);
}

// Having nothing to close counts as success, unlike a held mutex that nobody answers for.
TEST_F(TorvaneProcesses, CloseWithNoInstanceRunningEndsWithZero) {
    const std::string app = MakeProgramFolder("app");
    EXPECT_EQ(Run(app, {"/Close"}), 0);
    EXPECT_TRUE(LogHas(app + "/Torvane.Log", "PM_CLOSE"));
}

namespace {

// The instance mutex is held by something that does not listen (an instance
// flooded or still starting): "/Close" reaches nobody and says so.
TEST_F(TorvaneProcesses, CloseThatReachesNoHolderOfTheMutexEndsNonZero) {
    const std::string app = MakeProgramFolder("app");
    const fs::path runtime = dir_.Path() / "run/torvane";
    fs::create_directories(runtime);
    // Sets the mode to exactly 0700, whatever the umask left.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const int lock = ::open((runtime / "Quillon_Mutex.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // The lock belongs to this open file description, so another process opening the file itself
    // finds it taken until the descriptor is closed.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    EXPECT_NE(Run(app, {"/Close"}), 0);
    EXPECT_TRUE(LogHas(app + "/Torvane.Log", "no running instance answered the close request"));
    ::close(lock);
    // The same folder and switch now succeed, so the held lock alone caused the failure above.
    EXPECT_EQ(Run(app, {"/Close"}), 0) << "nothing holds it: nothing to close";
}

TEST_F(TorvaneProcesses, UnusableRuntimeFolderIsNamedAsTheCause) {
    const std::string app = MakeProgramFolder("app");
    // A regular file under this name keeps the folder from being created.
    WriteFile((dir_.Path() / "run/torvane").string(), "a file where the folder belongs");
    EXPECT_NE(Run(app), 0);
    const std::string log = ReadFile(app + "/Torvane.Log");
    EXPECT_NE(log.find("can't use the runtime folder"), std::string::npos) << log;
    // The log must name the folder, not the mutex that can't be made in it.
    EXPECT_EQ(log.find("instance mutex"), std::string::npos) << log;
    // Refused before the library opened its world (and wrote its files).
    EXPECT_FALSE(fs::exists(dir_.Path() / "state/world.state"));
    EXPECT_FALSE(fs::exists(fs::path(app) / "System32"));
}

} // namespace
