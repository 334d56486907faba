// Installing the launcher as the user's own unit, against a private unit
// folder and a systemctl that records its calls.

#include "service/UserUnit.h"
#include "ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace service_test;
using ::testing::HasSubstr;

namespace {

class UserUnitTest : public ::testing::Test {
protected:
    void SetUp() override { WriteSystemctl(0); }

    // A systemctl that appends its arguments to "calls" and exits with code.
    void WriteSystemctl(int code) {
        // The script joins its arguments with spaces, one line per call, in call order. Rewriting
        // it truncates the old script, so a test can switch the exit status midway; mode 0755 is
        // needed for it to be run.
        WriteFile(dir / "systemctl",
                  "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\nexit " +
                      std::to_string(code) + "\n",
                  0755);
    }
    CUserServiceManager Manager() const {
        return CUserServiceManager((dir / "units").c_str(), (dir / "systemctl").c_str());
    }
    // Reads as empty when systemctl was never run, since the file does not exist then.
    std::string Calls() const { return ReadFile(dir / "calls"); }

    TempDir dir;
};

TEST_F(UserUnitTest, InstallWritesTheUnitThenReloadsAndEnables) {
    // A stale unit of the same name is replaced whole.
    WriteFile(dir / "units/Pelva_XKM770Q.service", "stale\n");
    Manager().Install("Pelva_XKM770Q", "Pelva_XKM770Q", "/opt/torvane/bin/Pelvar", false);
    // Compared as a whole, so any remnant of the stale text would show.
    EXPECT_EQ(ReadFile(dir / "units/Pelva_XKM770Q.service"),
              "# Written by the launcher's /INSTALL switch; its /UNINSTALL switch removes it.\n"
              "[Unit]\n"
              "Description=Pelva_XKM770Q\n"
              "After=graphical-session.target\n"
              "PartOf=graphical-session.target\n"
              "\n[Service]\n"
              "Type=exec\n"
              "ExecStart=\"/opt/torvane/bin/Pelvar\"\n"
              "KillMode=process\n"
              "\n[Install]\n"
              "WantedBy=graphical-session.target\n");
    // The mask drops the file type bits and keeps the permissions.
    struct stat info {};
    ASSERT_EQ(stat((dir / "units/Pelva_XKM770Q.service").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(Calls(), "--user daemon-reload\n--user enable Pelva_XKM770Q.service\n");
    // Only the unit is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "units"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(UserUnitTest, UninstallDisablesStopsRemovesAndReloads) {
    // The last argument true puts --quiet into every call, of both Install and Uninstall.
    Manager().Install("Pelva_A", "Pelva_A", "/bin/Pelvar", true);
    Manager().Uninstall("Pelva_A", true);
    EXPECT_FALSE(std::filesystem::exists(dir / "units/Pelva_A.service"));
    EXPECT_EQ(Calls(),
              "--user --quiet daemon-reload\n--user --quiet enable Pelva_A.service\n"
              "--user --quiet disable --now Pelva_A.service\n--user --quiet daemon-reload\n");
}

TEST_F(UserUnitTest, UninstallOfAMissingUnitFailsWithoutCalls) {
    try {
        Manager().Uninstall("Pelva_A", false);
        // Returns from the test at once, so the check of the calls runs only after the expected
        // error.
        FAIL() << "no error";
    } catch (const EServiceError& error) {
        EXPECT_THAT(error.Message().str(), HasSubstr("Pelva_A is not installed"));
    }
    EXPECT_EQ(Calls(), "");
}

TEST_F(UserUnitTest, FailingSystemctlIsAnErrorNamingTheCall) {
    WriteSystemctl(3);
    try {
        Manager().Install("Pelva_A", "Pelva_A", "/bin/Pelvar", false);
        FAIL() << "no error";
    } catch (const EServiceError& error) {
        EXPECT_EQ(error.Message(), "systemctl --user daemon-reload failed with exit status 3");
    }
    // The failed reload leaves no unit behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "units/Pelva_A.service"));
    // A systemctl that cannot be started must raise the same error type as one that fails.
    const CUserServiceManager missing((dir / "units").c_str(), (dir / "nothing").c_str());
    EXPECT_THROW(missing.Install("Pelva_A", "Pelva_A", "/bin/Pelvar", false), EServiceError);
}

TEST(UserUnitTextTest, ProgramPathIsOneLiteralWord) {
    const std::string text = UserUnitText("Pelva_A", "/home/a b/100% \"x\"\\y/Pelvar").str();
    // The percent sign is doubled, and quotes and backslashes gain a backslash: 100% becomes
    // 100%%. The newlines around it pin the entire line.
    EXPECT_THAT(text, HasSubstr("\nExecStart=\"/home/a b/100%% \\\"x\\\"\\\\y/Pelvar\"\n"));
}

TEST(UserUnitTextTest, PathsAUnitCannotCarryAreRefused) {
    // A newline would end the ExecStart line and start a directive of its own.
    for (const char* path :
         {"Pelvar", "bin/Pelvar", "", "/a\nExecStartPre=/bin/evil", "/a\r/b", "/$HOME/Pelvar"})
        EXPECT_THROW(UserUnitText("Pelva_A", path), EServiceError) << path;
}

TEST(UserUnitFolderTest, FollowsTheUsersConfigurationFolder) {
    TempDir dir;
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(CUserServiceManager::FromEnvironment().UnitPath("Pelva_A"),
              (dir / "cfg/systemd/user/Pelva_A.service").c_str());
    // A relative XDG_CONFIG_HOME is not a configuration folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // Falls back to .config under HOME, which is why HOME is redirected too.
    EXPECT_EQ(CUserServiceManager::FromEnvironment().UnitFolder(),
              (dir / ".config/systemd/user").c_str());
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
