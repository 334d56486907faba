// The launcher program itself, copied into a private folder: its settings and
// debug log beside it, the utility started from there, the stop that leaves
// the utility running, and the install switches.

#include "ServiceTestSupport.h"
#include "tests/support/StartProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace service_test;
using ::testing::HasSubstr;

namespace {

class PelvarProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = dir / "svc";
        std::filesystem::create_directory(service);
        std::filesystem::copy_file(PELVAR_PROGRAM, service + "/Pelvar");
    }
    void TearDown() override {
        // Launchers that keep starting launchers are killed until none is left.
        WaitUntil([&] {
            const std::vector<pid_t> launchers = LaunchersRunning();
            for (const pid_t launcher : launchers)
                kill(launcher, SIGKILL);
            return launchers.empty();
        });
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (held_ > 0)
            kill(held_, SIGKILL);
    }

    // Starts the launcher with args and extra environment; its output goes
    // to "out" and "err".
    void Start(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_ =
            testsupport::StartWithEnvironment(service + "/Pelvar", std::move(args), env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_GT(pid_, 0);
    }
    // The exit code, or -1 when the program did not end within the bound.
    int WaitExit() {
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended)
            return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    int Stop() {
        kill(pid_, SIGTERM);
        return WaitExit();
    }
    // Every running process whose program is a file of the service's folder
    // (the launchers a launcher started run in sessions of their own).
    std::vector<pid_t> LaunchersRunning() const {
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code error;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
            if (!error && exe.parent_path() == service)
                found.push_back(std::stoi(name));
        }
        return found;
    }
    std::string Log() const { return ReadFile(service + "/Pelvar.Log"); }
    bool LogHas(const std::string& line) const { return Log().find(line) != std::string::npos; }

    TempDir dir;
    std::string service;
    pid_t pid_ = 0;
    pid_t held_ = 0;
};

TEST_F(PelvarProgramTest, DefaultsLaunchTheUtilityOnceAndStopLeavesItRunning) {
    WriteFile(service + "/Pelvar.Log", "");
    WriteRecorder(service + "/VantorCfg.exe");
    WriteFile(service + "/hold", "");
    Start({});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(service + "/record"); }));
    const std::string record = ReadFile(service + "/record");
    held_ = std::stoi(RecordValue(record, "pid"));
    EXPECT_EQ(RecordValue(record, "cwd"), service);
    EXPECT_THAT(record, HasSubstr("argc=1\narg=[/Service]\n"));
    // The utility is told which launcher started it, and as which file.
    struct stat utility {};
    ASSERT_EQ(stat((service + "/VantorCfg.exe").c_str(), &utility), 0);
    EXPECT_EQ(RecordValue(record, "mark"), "1:" + std::to_string(utility.st_dev) + ":" +
                                               std::to_string(utility.st_ino) + ":" + service +
                                               "/Pelvar");
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Succ: ShellExecute"); }));
    EXPECT_TRUE(Running());

    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(kill(held_, 0), 0) << "the utility ended with the launcher";
    EXPECT_EQ(Log(), "== START LOG ==\r\nfile: " + service + "/VantorCfg.exe\r\n" +
                         "param: /Service\r\nSucc: ShellExecute\r\n");
    EXPECT_EQ(ReadFile(dir / "err"), "");
}

// A shell or a unit file clears the mark as "PELVAR_LAUNCHED=", and a value
// that is no mark names no launcher: the launcher starts its program as if it
// had no mark (the malformed one logged), and gives it a first mark.
TEST_F(PelvarProgramTest, AnEmptyOrMalformedMarkIsNoMark) {
    WriteRecorder(service + "/VantorCfg.exe");
    struct stat utility {};
    ASSERT_EQ(stat((service + "/VantorCfg.exe").c_str(), &utility), 0);
    const std::string firstMark = "1:" + std::to_string(utility.st_dev) + ":" +
                                  std::to_string(utility.st_ino) + ":" + service + "/Pelvar";
    struct MarkCase {
        std::string value;
        std::string logged; // the log line between "param:" and "Succ:" ("" none)
    };
    const MarkCase cases[] = {
        {"", ""},
        {"garbage", "Ignored: malformed PELVAR_LAUNCHED=\"garbage\"\r\n"},
        {"1:2:3", "Ignored: malformed PELVAR_LAUNCHED=\"1:2:3\"\r\n"},
        {"x\x1B[2J\x9B", "Ignored: malformed PELVAR_LAUNCHED=\"x\\x1B[2J\\x9B\"\r\n"},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::filesystem::remove(service + "/record");
        WriteFile(service + "/Pelvar.Log", "");
        Start({}, {{"PELVAR_LAUNCHED", c.value}});
        ASSERT_TRUE(WaitUntil([&] { return LogHas("Succ: ") || LogHas("Fail: "); }));
        if (LogHas("Succ: ")) {
            ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(service + "/record"); }));
            EXPECT_EQ(RecordValue(ReadFile(service + "/record"), "mark"), firstMark);
        }
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(Log(), "== START LOG ==\r\nfile: " + service + "/VantorCfg.exe\r\n" +
                             "param: /Service\r\n" + c.logged + "Succ: ShellExecute\r\n");
        EXPECT_EQ(ReadFile(dir / "err"), "");
    }
}

// The refusal on standard error shows the launcher named in the mark as the
// log does: its control characters cannot steer the terminal.
TEST_F(PelvarProgramTest, RefusalShowsTheMarkEscaped) {
    WriteFile(service + "/Pelvar.Log", "");
    WriteRecorder(service + "/VantorCfg.exe");
    const std::string launcher = "/evil\x1B]0;owned\x07\x1B[2J\xC2\x9B"
                                 "1m\x9B"
                                 "2J";
    const std::string shown = "/evil\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B1m\\x9B2J";
    Start({}, {{"PELVAR_LAUNCHED", "2:1:1:" + launcher}});
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Fail: started by a launcher"); }));
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(ReadFile(dir / "err"),
              "Pelvar: refusing to start \"" + service +
                  "/VantorCfg.exe\": this launcher was started by the launcher \"" + shown +
                  "\", and a launcher started by a launcher starts nothing\n");
    EXPECT_THAT(Log(), HasSubstr("Fail: started by a launcher: 2:1:1:" + shown + "\r\n"));
    EXPECT_FALSE(std::filesystem::exists(service + "/record"));
}

TEST_F(PelvarProgramTest, MissingUtilityIsLoggedAndReportedAndTheServiceStaysUp) {
    WriteFile(service + "/Pelvar.Log", "");
    Start({});
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Fail: ShellExecute 2\r\n"); }));
    EXPECT_TRUE(Running());
    EXPECT_EQ(Stop(), 0);
    EXPECT_THAT(ReadFile(dir / "err"),
                HasSubstr("Pelvar: cannot start \"" + service + "/VantorCfg.exe\""));
}

// Under the user's service manager standard error is the journal's socket;
// a report written after its reader went away must not end the launcher.
TEST_F(PelvarProgramTest, AReportToAStandardErrorWithoutReaderLeavesTheServiceUp) {
    WriteFile(service + "/Pelvar.Log", "");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_ = testsupport::StartWithEnvironment(service + "/Pelvar", {}, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    close(fds[1]);
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Fail: ShellExecute 2\r\n"); }));
    // The report follows the log line, before the stop is taken.
    EXPECT_EQ(Stop(), 0);
}

TEST_F(PelvarProgramTest, ProgramOutsideItsFolderIsRefused) {
    WriteFile(service + "/Pelvar.Log", "");
    WriteRecorder(dir / "VantorCfg.exe");
    WriteFile(service + "/Pelvar.bin", "[Setting]\nExecutableFileName=..\\VantorCfg.exe\n");
    Start({});
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Fail: not a program in the service folder"); }));
    EXPECT_TRUE(Running());
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "record"));
    EXPECT_THAT(ReadFile(dir / "err"), HasSubstr("refusing to start \"..\\VantorCfg.exe\""));
}

// Launchers that start each other, directly or through a script, end the
// chain at the second launcher below the first; a launcher that the utility's
// own descendants start is not part of a chain and starts its program.
struct ChainCase {
    const char* label;
    const char* firstStarts;  // what Pelvar starts
    const char* secondStarts; // what PelvarB starts
    const char* refusedStart; // what the refusing launcher would start ("": none refuses)
    int launchersAtTheEnd;    // launcher processes once the chain has ended
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.label;
}

class LauncherChainTest : public PelvarProgramTest,
                          public ::testing::WithParamInterface<ChainCase> {};

TEST_P(LauncherChainTest, ASecondLauncherBelowALauncherStartsNothing) {
    const ChainCase& c = GetParam();
    std::filesystem::copy_file(service + "/Pelvar", service + "/PelvarB");
    WriteFile(service + "/Pelvar.bin",
              std::string("[Setting]\nExecutableFileName=") + c.firstStarts + "\nParameter=\n");
    WriteFile(service + "/PelvarB.bin",
              std::string("[Setting]\nExecutableFileName=") + c.secondStarts + "\nParameter=\n");
    WriteFile(service + "/PelvarB.Log", "");
    // A program between the launchers that does not replace itself.
    WriteFile(service + "/Between", "#!/bin/sh\n\"$(dirname \"$0\")/PelvarB\"\n", 0755);
    WriteRecorder(service + "/VantorCfg.exe");

    Start({});
    if (*c.refusedStart == '\0') {
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(service + "/record"); }));
        EXPECT_EQ(ReadFile(dir / "err"), "");
    } else {
        // Ends early when launchers multiply.
        ASSERT_TRUE(WaitUntil([&] {
            return ReadFile(dir / "err").find("refusing") != std::string::npos ||
                   LaunchersRunning().size() > static_cast<std::size_t>(c.launchersAtTheEnd) + 2;
        }));
        // The refusal comes before any start, so nothing is started later.
        EXPECT_THAT(ReadFile(dir / "err"),
                    HasSubstr("Pelvar: refusing to start \"" + service + "/" + c.refusedStart +
                              "\": this launcher was started by the launcher \"" + service + "/"));
        EXPECT_FALSE(std::filesystem::exists(service + "/record"));
    }
    EXPECT_EQ(LaunchersRunning().size(), static_cast<std::size_t>(c.launchersAtTheEnd));
    EXPECT_TRUE(Running());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherChainTest,
    ::testing::Values(ChainCase{"CopiesNamingEachOther", "PelvarB", "Pelvar", "Pelvar", 2},
                      ChainCase{"ThroughAScript", "Between", "Pelvar", "Between", 3},
                      ChainCase{"StartedBelowTheUtility", "Between", "VantorCfg.exe", "", 2}),
    [](const auto& info) { return std::string(info.param.label); });

// The refusing launcher's debug log tells why.
TEST_F(PelvarProgramTest, NestedLauncherLogsTheMarkItGot) {
    std::filesystem::copy_file(service + "/Pelvar", service + "/PelvarB");
    WriteFile(service + "/Pelvar.bin", "[Setting]\nExecutableFileName=PelvarB\nParameter=\n");
    WriteFile(service + "/PelvarB.bin", "[Setting]\nExecutableFileName=Pelvar\nParameter=\n");
    WriteFile(service + "/PelvarB.Log", "");
    Start({});
    ASSERT_TRUE(WaitUntil([&] {
        return ReadFile(service + "/PelvarB.Log").find("Fail") != std::string::npos ||
               LaunchersRunning().size() > 2;
    }));
    struct stat second {};
    ASSERT_EQ(stat((service + "/PelvarB").c_str(), &second), 0);
    EXPECT_EQ(ReadFile(service + "/PelvarB.Log"),
              "== START LOG ==\r\nfile: " + service + "/Pelvar\r\nparam: \r\n" +
                  "Fail: started by a launcher: 1:" + std::to_string(second.st_dev) + ":" +
                  std::to_string(second.st_ino) + ":" + service + "/Pelvar\r\n");
}

// The name is shown as the log shows texts: a C1 control written by hand
// into the settings file does not steer the terminal.
TEST_F(PelvarProgramTest, InvalidShortNameEndsTheProgramBeforeAnyLaunch) {
    WriteRecorder(service + "/VantorCfg.exe");
    const std::pair<std::string, std::string> cases[] = {{"XK M", "XK M"},
                                                         {"XK\x9B"
                                                          "2J\xC2\x9B"
                                                          "1m",
                                                          "XK\\x9B2J\\xC2\\x9B1m"}};
    for (const auto& [name, shown] : cases) {
        WriteFile(service + "/Pelvar.bin", "[Product]\nDevShortName=" + name + "\n");
        Start({});
        EXPECT_EQ(WaitExit(), 1);
        EXPECT_EQ(ReadFile(dir / "err"),
                  "Pelvar: \"Pelva_" + shown + "\" is not a valid component name\n");
    }
    EXPECT_FALSE(std::filesystem::exists(service + "/record"));
}

TEST_F(PelvarProgramTest, InstallAndUninstallTheUsersUnit) {
    WriteFile(service + "/Pelvar.bin", "[Product]\nDevShortName=AB12\n");
    WriteFile(dir / "systemctl", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n", 0755);
    const std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", dir / "config"},
                                                 {"PELVAR_SYSTEMCTL", dir / "systemctl"}};
    const std::string unit = dir / "config/systemd/user/Pelva_AB12.service";

    Start({"/INSTALL", "/SILENT"}, env);
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_EQ(ReadFile(dir / "out"), "");
    EXPECT_THAT(ReadFile(unit), HasSubstr("\nExecStart=\"" + service + "/Pelvar\"\n"));
    EXPECT_EQ(ReadFile(dir / "calls"),
              "--user --quiet daemon-reload\n--user --quiet enable Pelva_AB12.service\n");

    // Refused before anything is touched.
    Start({"-install", "--system"}, env);
    EXPECT_EQ(WaitExit(), 2);
    EXPECT_THAT(ReadFile(dir / "err"), HasSubstr("system-wide install is refused"));

    Start({"-uninstall"}, env);
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_EQ(ReadFile(dir / "out"), "Service Pelva_AB12 uninstalled (" + unit + ").\n");
    EXPECT_FALSE(std::filesystem::exists(unit));
    EXPECT_THAT(ReadFile(dir / "calls"),
                HasSubstr("enable Pelva_AB12.service\n--user disable --now Pelva_AB12.service\n"
                          "--user daemon-reload\n"));

    Start({"/UNINSTALL"}, env);
    EXPECT_EQ(WaitExit(), 1);
    EXPECT_THAT(ReadFile(dir / "err"),
                HasSubstr("Pelvar: service Pelva_AB12 failed to uninstall: Pelva_AB12 is not "
                          "installed"));
}

} // namespace
