// The launcher program itself, copied into a private folder: its settings and
// debug log beside it, the utility started from there, the stop that leaves
// the utility running, and the install switches.

#include "ServiceTestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (held_ > 0)
            kill(held_, SIGKILL);
    }

    // Starts the launcher with args and extra environment; its output goes
    // to "out" and "err".
    void Start(std::vector<std::string> args, std::vector<std::string> env = {}) {
        std::vector<std::string> words{service + "/Pelvar"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e); // later duplicates lose: the overrides come first
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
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
    ASSERT_TRUE(WaitUntil([&] { return LogHas("Succ: ShellExecute"); }));
    EXPECT_TRUE(Running());

    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(kill(held_, 0), 0) << "the utility ended with the launcher";
    EXPECT_EQ(Log(), "== START LOG ==\r\nfile: " + service + "/VantorCfg.exe\r\n" +
                         "param: /Service\r\nSucc: ShellExecute\r\n");
    EXPECT_EQ(ReadFile(dir / "err"), "");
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

TEST_F(PelvarProgramTest, InvalidShortNameEndsTheProgramBeforeAnyLaunch) {
    WriteRecorder(service + "/VantorCfg.exe");
    WriteFile(service + "/Pelvar.bin", "[Product]\nDevShortName=XK M\n");
    Start({});
    EXPECT_EQ(WaitExit(), 1);
    EXPECT_EQ(ReadFile(dir / "err"), "Pelvar: \"Pelva_XK M\" is not a valid component name\n");
    EXPECT_FALSE(std::filesystem::exists(service + "/record"));
}

TEST_F(PelvarProgramTest, InstallAndUninstallTheUsersUnit) {
    WriteFile(service + "/Pelvar.bin", "[Product]\nDevShortName=AB12\n");
    WriteFile(dir / "systemctl", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n", 0755);
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (dir / "config"),
                                       "PELVAR_SYSTEMCTL=" + (dir / "systemctl")};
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
