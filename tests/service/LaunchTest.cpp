// Starting the utility: the shell's "open" stand-in and the launch the
// service thread runs (the log lines are checked with the real program in
// PelvarProgramTest).

#include "ServiceTestSupport.h"
#include "service/LaunchMark.h"
#include "service/Main.h"
#include "service/ShellApi.h"

#include <cerrno>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace service_test;
using ::testing::HasSubstr;

namespace {

std::string WaitForRecord(const TempDir& dir, const std::string& folder = "") {
    const std::string path = (folder.empty() ? dir / "record" : folder + "/record");
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); })) << path;
    return ReadFile(path);
}

// The caller's blocked and ignored signals must not reach the program.
class CallerSignalState {
public:
    CallerSignalState() {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &block, &savedMask_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGUSR2, &ignore, &savedUsr2_);
    }
    ~CallerSignalState() {
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
        sigaction(SIGUSR2, &savedUsr2_, nullptr);
    }

private:
    sigset_t savedMask_{};
    struct sigaction savedUsr2_ {};
};

TEST(ShellExecuteTest, StartsWithSplitParametersInTheFolderAsAFreshProgram) {
    TempDir dir;
    WriteRecorder(dir / "VantorCfg.exe");
    std::intptr_t result = 0;
    {
        CallerSignalState state;
        result = ShellExecute(nullptr, "open", (dir / "VantorCfg.exe").c_str(),
                              R"(/Service "two words" x\"y)", dir.Folder().c_str(), SW_SHOWNORMAL);
    }
    EXPECT_GT(result, 32);
    const std::string record = WaitForRecord(dir);
    EXPECT_EQ(RecordValue(record, "cwd"), dir.Path().string());
    EXPECT_THAT(record, HasSubstr("argc=3\narg=[/Service]\narg=[two words]\narg=[x\"y]\n"));
    // Its own session: a stop of the launcher's group does not reach it.
    EXPECT_EQ(RecordValue(record, "sid"), RecordValue(record, "pid"));
    EXPECT_THAT(record, HasSubstr("SigBlk:\t0000000000000000"));
    // Signals 1 to 31; the C library keeps its own two above them ignored
    // across every spawn.
    const std::size_t ignored = record.find("SigIgn:\t");
    ASSERT_NE(ignored, std::string::npos);
    EXPECT_EQ(std::stoull(record.substr(ignored + 8, 16), nullptr, 16) & 0x7FFFFFFFu, 0u) << record;
}

struct FailureCase {
    const char* label;
    const char* verb;
    std::intptr_t result;
    int error; // 0: not checked
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class ShellExecuteFailureTest : public ::testing::TestWithParam<FailureCase> {};

// The program file is set up by label: missing, not executable, not a
// program, a folder, or a working folder that does not exist.
TEST_P(ShellExecuteFailureTest, ReportsTheShellResultAndTheReason) {
    const FailureCase& c = GetParam();
    TempDir dir;
    const std::string label = c.label;
    std::string program = dir / "prog";
    std::string folder = dir.Folder();
    if (label == "NotExecutable")
        WriteFile(program, "#!/bin/sh\nexit 0\n", 0644);
    else if (label == "NotAProgram")
        WriteFile(program, "\x01\x02garbage\n", 0755);
    else if (label == "Folder")
        std::filesystem::create_directory(program);
    else if (label == "NoWorkingFolder" || label == "Verb")
        WriteRecorder(program);
    if (label == "NoWorkingFolder")
        folder = dir / "gone";
    errno = 0;
    EXPECT_EQ(ShellExecute(nullptr, c.verb, program.c_str(), "", folder.c_str(), SW_SHOWNORMAL),
              c.result);
    if (c.error != 0) {
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "record"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellExecuteFailureTest,
    ::testing::Values(FailureCase{"Missing", "open", SE_ERR_FNF, ENOENT},
                      FailureCase{"NotExecutable", "open", SE_ERR_ACCESSDENIED, EACCES},
                      FailureCase{"NotAProgram", "open", SE_ERR_BAD_FORMAT, ENOEXEC},
                      FailureCase{"Folder", "open", SE_ERR_ACCESSDENIED, EACCES},
                      FailureCase{"NoWorkingFolder", "open", SE_ERR_PNF, ENOENT},
                      FailureCase{"Verb", "print", SE_ERR_NOASSOC, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LaunchUtilityTest, SubfolderProgramRunsInTheServiceFolderWithoutParameters) {
    TempDir dir;
    WriteRecorder(dir / "bin/Prog");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(LaunchUtility(dir.Folder(), "bin\\Prog", ""));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::string record = WaitForRecord(dir, dir / "bin");
    EXPECT_EQ(RecordValue(record, "cwd"), dir.Path().string());
    EXPECT_EQ(RecordValue(record, "argc"), "0");
}

TEST(LaunchUtilityTest, MissingProgramIsReportedOnStderrWithItsReason) {
    TempDir dir;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LaunchUtility(dir.Folder(), "VantorCfg.exe", "/Service"));
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(error, HasSubstr("cannot start \"" + (dir / "VantorCfg.exe") + "\""));
    EXPECT_THAT(error, HasSubstr("No such file or directory (ShellExecute 2)"));
}

TEST(LaunchUtilityTest, ProgramOutsideTheFolderIsRefusedAndNotStarted) {
    TempDir dir;
    WriteRecorder(dir / "Prog");
    const std::string service = dir / "svc";
    std::filesystem::create_directory(service);
    for (const std::string& name : std::vector<std::string>{"../Prog", "..\\Prog", dir / "Prog"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(LaunchUtility(service + "/", name.c_str(), ""));
        EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                    HasSubstr("refusing to start \"" + name + "\""));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "record"));
}

// Told to start itself, the launcher would start copies without end: the
// launcher's own file is refused however it is named. (The running test
// program stands for the launcher; its filter keeps a copy started by a
// faulty check from running anything.)
TEST(LaunchUtilityTest, TheLauncherItselfIsRefusedAlsoThroughLinks) {
    TempDir dir;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::create_symlink(self, dir / "Self");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir / "Self", dir / "sub/Again");
    for (const char* name : {"Self", "sub/Again"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(LaunchUtility(dir.Folder(), name, "--gtest_filter=NoTestAtAll"));
        EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                    HasSubstr("names the launcher itself"));
    }
}

// The mark a launcher gives the program it starts, and what a launcher that
// finds one in its own environment makes of it.
TEST(LaunchMarkTest, MarkNamesTheStartedFileAndEndsTheSecondGeneration) {
    TempDir dir;
    WriteFile(dir / "Utility", "");
    WriteFile(dir / "Launcher", "");
    struct stat utility {};
    ASSERT_EQ(stat((dir / "Utility").c_str(), &utility), 0);
    const std::string id = std::to_string(utility.st_dev) + ":" + std::to_string(utility.st_ino);

    const std::string first = LaunchMarkEntry(dir / "Utility", "/opt/a b/Pelvar", nullptr);
    ASSERT_EQ(first, "PELVAR_LAUNCHED=1:" + id + ":/opt/a b/Pelvar");
    const std::string value = first.substr(first.find('=') + 1);
    const auto mark = ParseLaunchMark(value);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->launchers, 1u);
    EXPECT_EQ(mark->launcher, "/opt/a b/Pelvar");
    // A launcher started by a launcher counts one more for what it starts.
    EXPECT_EQ(LaunchMarkEntry(dir / "Utility", "/x:y/Pelvar", value.c_str()),
              "PELVAR_LAUNCHED=2:" + id + ":/x:y/Pelvar");

    EXPECT_FALSE(NestedLaunch(nullptr, dir / "Utility"));
    // The started file itself, however it is reached, starts nothing.
    ASSERT_TRUE(NestedLaunch(value.c_str(), dir / "Utility"));
    EXPECT_EQ(*NestedLaunch(value.c_str(), dir / "Utility"),
              "this launcher was started by the launcher \"/opt/a b/Pelvar\", and a launcher "
              "started by a launcher starts nothing");
    std::filesystem::create_symlink(dir / "Utility", dir / "Link");
    EXPECT_TRUE(NestedLaunch(value.c_str(), dir / "Link"));
    // Another file below the started one may start its program, once.
    EXPECT_FALSE(NestedLaunch(value.c_str(), dir / "Launcher"));
    const std::string second = "2:" + id + ":/opt/Pelvar";
    EXPECT_TRUE(NestedLaunch(second.c_str(), dir / "Launcher"));

    // An empty value is how shells and unit files clear a variable, and a
    // value that is no mark names no launcher: neither refuses a start, and
    // what the launcher starts gets a first mark. Only the malformed one is
    // told apart, for the log.
    for (const char* bad : {"", "1", "1:2:3", "1:2:3:", "0:2:3:/p", "x:2:3:/p", "-1:2:3:/p",
                            "1:2:3x:/p", "99999999999:2:3:/p", " ", "\x1B[2J"}) {
        EXPECT_FALSE(ParseLaunchMark(bad)) << bad;
        const OwnLaunchMark own = ReadLaunchMark(bad);
        EXPECT_FALSE(own.mark) << bad;
        EXPECT_EQ(own.malformed, *bad != '\0') << bad;
        EXPECT_FALSE(NestedLaunch(bad, dir / "Utility")) << bad;
        EXPECT_EQ(LaunchMarkEntry(dir / "Utility", "/opt/Pelvar", bad),
                  "PELVAR_LAUNCHED=1:" + id + ":/opt/Pelvar")
            << bad;
    }
    EXPECT_FALSE(ReadLaunchMark(nullptr).mark);
    EXPECT_FALSE(ReadLaunchMark(nullptr).malformed);
    EXPECT_TRUE(ReadLaunchMark(value.c_str()).mark);
    EXPECT_FALSE(ReadLaunchMark(value.c_str()).malformed);
}

} // namespace

namespace {

// The service object driven as the dispatcher drives it.
TEST(PelvarServiceTest, EveryStartLaunchesOnceAndStopEndsTheLaunchThread) {
    TempDir dir;
    WriteRecorder(dir / "VantorCfg.exe");
    TServiceApplication application(dir / "Pelvar", {});
    application.CreateForm(Pelvar);
    const TServiceController controller = Pelvar->GetServiceController();

    ASSERT_TRUE(Pelvar->Start());
    EXPECT_THAT(WaitForRecord(dir), HasSubstr("argc=1\narg=[/Service]\n"));
    controller(SERVICE_CONTROL_PAUSE);
    EXPECT_EQ(Pelvar->Status(), csPaused);
    controller(SERVICE_CONTROL_CONTINUE);
    EXPECT_EQ(Pelvar->Status(), csRunning);
    controller(SERVICE_CONTROL_STOP);
    EXPECT_EQ(Pelvar->Status(), csStopped);
    EXPECT_EQ(SrvThread, nullptr);

    std::filesystem::remove(dir / "record");
    ASSERT_TRUE(Pelvar->Start());
    WaitForRecord(dir);
    controller(SERVICE_CONTROL_STOP);
    EXPECT_EQ(Pelvar->Status(), csStopped);
    Pelvar = nullptr;
}

} // namespace
