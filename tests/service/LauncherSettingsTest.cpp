// The launcher's settings, its name, its switches, the program name check and
// the splitting of the parameter text.

#include "ServiceTestSupport.h"
#include "service/CommandLine.h"
#include "service/Main.h"
#include "service/PelvarSettings.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace service_test;
using testsupport::ParamName;

namespace {

// Table rows drive the parameterized suites: a row is fed to one parser or check, the result is
// compared with the row's expectation, and PrintTo supplies the text for failure messages. Tests
// that need files write them into a TempDir of their own, so they share nothing on disk. What they
// do share is the global Pelvar, which CreateForm fills in, so a settings file has to be written
// before that call. Bad input shows up in different ways: settings fall back to defaults, a
// refused program becomes an empty string, and bad component names or switches raise
// EComponentError.
struct SettingsCase {
    const char* label;
    const char* file; // null: no settings file
    const char* shortName;
    const char* executable;
    const char* parameter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SettingsCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.label;
}

class PelvarSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PelvarSettingsTest, ReadsKeysWithDefaults) {
    const SettingsCase& c = GetParam();
    TempDir dir;
    // With a null file the folder stays empty and the path handed to the reader names nothing,
    // which must give the defaults without an exception.
    if (c.file != nullptr)
        WriteFile(dir / "Pelvar.bin", c.file);
    const TPelvarSettings settings = ReadPelvarSettings((dir / "Pelvar.bin").c_str());
    EXPECT_EQ(settings.DevShortName, c.shortName);
    EXPECT_EQ(settings.ExecutableFileName, c.executable);
    EXPECT_EQ(settings.Parameter, c.parameter);
}

// A key counts only in its own section: DevShortName under Product, the other two under Setting.
// Section and key names match in any letter case, since "[setting]" with "parameter=" replaces
// "/Service" by an empty text. The backslash in "sub\Prog.exe" comes through unchanged here;
// ProgramInServiceFolder converts it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PelvarSettingsTest,
    ::testing::Values(SettingsCase{"NoFile", nullptr, "XKM770Q", "VantorCfg.exe", "/Service"},
                      SettingsCase{"OtherSectionsOnly", "[Other]\nDevShortName=X\nParameter=/UI\n",
                                   "XKM770Q", "VantorCfg.exe", "/Service"},
                      SettingsCase{"AllOverridden",
                                   "[Product]\nDevShortName=AB12\n[Setting]\n"
                                   "ExecutableFileName=sub\\Prog.exe\nParameter=/UI /TrayIcon\n",
                                   "AB12", "sub\\Prog.exe", "/UI /TrayIcon"},
                      // Present but empty is not absent: the program gets no parameters.
                      SettingsCase{"EmptyParameter", "[setting]\nparameter=\n", "XKM770Q",
                                   "VantorCfg.exe", ""},
                      SettingsCase{"KeysInTheWrongSection",
                                   "[Setting]\nDevShortName=X\n[Product]\nParameter=/UI\n",
                                   "XKM770Q", "VantorCfg.exe", "/Service"}),
    [](const auto& info) { return std::string(info.param.label); });

// A settings file that is a FIFO or a link to a device is not waited on or
// read without end: the defaults hold and the reason is on standard error.
TEST(PelvarSettingsFile, NoRegularFileGivesDefaults) {
    // Opening a FIFO that has no writer blocks a plain read-only open, and /dev/zero has no end of
    // file. A regression would therefore hang this test instead of failing an expectation.
    for (const bool fifo : {true, false}) {
        TempDir dir;
        const std::string path = dir / "Pelvar.bin";
        // Both calls return 0 on success. The assertion stops the test otherwise, because with no
        // file at all the default values would hold for the wrong reason.
        ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
        ::testing::internal::CaptureStderr();
        const TPelvarSettings settings = ReadPelvarSettings(path.c_str());
        // This also ends the capture, which GoogleTest requires before the next pass may start
        // another one.
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.DevShortName, "XKM770Q");
        EXPECT_EQ(settings.ExecutableFileName, "VantorCfg.exe");
        EXPECT_EQ(settings.Parameter, "/Service");
        EXPECT_NE(error.find("Pelvar: Unable to read " + path +
                             ": not a regular file; default settings are used."),
                  std::string::npos)
            << error;
    }
}

// The service object, built as the application object builds it, from a
// program that lives in a private folder.
class PelvarObjectTest : public ::testing::Test {
protected:
    // The application is a local of the test body and already destroyed here, while the global
    // lives on. Clearing it keeps one test's pointer from reaching the next.
    void TearDown() override { Pelvar = nullptr; }
    TempDir dir;
};

TEST_F(PelvarObjectTest, WithoutSettingsIsNamedAfterTheDefaultDevice) {
    // No program file is created at this path. It only fixes the folder in which Pelvar.bin is
    // looked for.
    TServiceApplication application(dir / "Pelvar", {});
    application.CreateForm(Pelvar);
    EXPECT_EQ(Pelvar->Name(), "Pelva_XKM770Q");
    EXPECT_EQ(Pelvar->DisplayName, "Pelva_XKM770Q");
    EXPECT_TRUE(Pelvar->Interactive);
    EXPECT_EQ(ExecFileName, "VantorCfg.exe");
    EXPECT_EQ(ExecParameter, "/Service");
}

struct NameCase {
    const char* shortName;
    bool valid;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.shortName << '"' << (c.valid ? " valid" : " invalid");
}

// PelvarObjectTest already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class PelvarNameTest : public PelvarObjectTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PelvarNameTest, ShortNameMustKeepTheComponentNameValid) {
    const NameCase& c = GetParam();
    WriteFile(dir / "Pelvar.bin", std::string("[Product]\nDevShortName=") + c.shortName + "\n");
    TServiceApplication application(dir / "Pelvar", {});
    if (c.valid) {
        application.CreateForm(Pelvar);
        EXPECT_EQ(Pelvar->Name(), AnsiString("Pelva_") + c.shortName);
    } else {
        try {
            application.CreateForm(Pelvar);
            // Reached only when CreateForm returned normally. FAIL records the failure and leaves
            // the test body.
            FAIL() << "no exception for " << c.shortName;
        } catch (const EComponentError& error) {
            // Pos counts from 1 and gives 0 when the text is absent, so anything but 0 means the
            // message contains it.
            EXPECT_NE(error.Message().Pos("is not a valid component name"), 0)
                << error.Message().c_str();
        }
    }
}

// The check sees the whole name, so "9" passes as "Pelva_9" although a leading digit alone would
// not. "\xC3\xA4" is a letter in UTF-8, yet it is refused because only ASCII letters, digits and
// underscores count. A slash must not pass, as the name also becomes the unit's file name.
INSTANTIATE_TEST_SUITE_P(Cases, PelvarNameTest,
                         ::testing::Values(NameCase{"AB_12", true}, NameCase{"9", true},
                                           NameCase{"_", true}, NameCase{"a b", false},
                                           NameCase{"a-b", false}, NameCase{"a.b", false},
                                           NameCase{"x/../y", false}, NameCase{"\xC3\xA4", false},
                                           NameCase{"a$b", false}),
                         [](const auto& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so a text such as "a-b" cannot serve directly.
                             return ParamName(info.index,
                                              std::string(info.param.shortName) +
                                                  (info.param.valid ? " valid" : " invalid"));
                         });

TEST(IsValidIdentTest, FollowsTheComponentNameRule) {
    EXPECT_TRUE(IsValidIdent("Pelva_"));
    EXPECT_TRUE(IsValidIdent("_9"));
    EXPECT_FALSE(IsValidIdent(""));
    EXPECT_FALSE(IsValidIdent("9a"));
}

// An empty program is the refusal itself, so the row with an empty setting expects the same result
// as one that tries to leave the folder.
struct ProgramCase {
    const char* setting;
    const char* program; // "" : refused
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << '"' << c.setting << "\" -> \"" << c.program << '"';
}

class ProgramInFolderTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramInFolderTest, StaysInsideTheServiceFolder) {
    EXPECT_EQ(ProgramInServiceFolder(GetParam().setting), GetParam().program);
}

// Backslashes count as separators, so "..\Prog" is refused like "../Prog" and "\tmp\x" like an
// absolute path. Only a whole ".." component is refused: "a..b/..c" passes. "sub/.." and "sub/"
// stay inside the folder but name no program file. Accepted names are not normalized otherwise, as
// "./Prog" keeps its dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramInFolderTest,
    ::testing::Values(ProgramCase{"VantorCfg.exe", "VantorCfg.exe"},
                      ProgramCase{"sub/Prog", "sub/Prog"}, ProgramCase{"sub\\Prog", "sub/Prog"},
                      ProgramCase{"./Prog", "./Prog"}, ProgramCase{"a..b/..c", "a..b/..c"},
                      ProgramCase{"", ""}, ProgramCase{"/usr/bin/xterm", ""},
                      ProgramCase{"\\tmp\\x", ""}, ProgramCase{"../Prog", ""},
                      ProgramCase{"..\\Prog", ""}, ProgramCase{"sub/../../Prog", ""},
                      ProgramCase{"sub/..", ""}, ProgramCase{"..", ""}, ProgramCase{"sub/", ""}),
    [](const auto& info) { return ParamName(info.index, info.param.setting); });

// The three flags are compared only when error is null; in a refused row they are placeholders.
struct SwitchCase {
    std::vector<std::string> args;
    bool install;
    bool uninstall;
    bool silent;
    const char* error; // part of the message, null when accepted
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << "args:";
    for (const std::string& arg : c.args)
        *os << ' ' << arg;
}

class ServiceSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ServiceSwitchTest, Parses) {
    const SwitchCase& c = GetParam();
    if (c.error == nullptr) {
        const TServiceSwitches switches = ParseServiceSwitches(c.args);
        EXPECT_EQ(switches.Install, c.install);
        EXPECT_EQ(switches.Uninstall, c.uninstall);
        EXPECT_EQ(switches.Silent, c.silent);
    } else {
        try {
            ParseServiceSwitches(c.args);
            FAIL() << "accepted";
        } catch (const EComponentError& error) {
            EXPECT_NE(error.Message().Pos(c.error), 0) << error.Message().c_str();
        }
    }
}

// A switch may start with "/", "-" or "--" and use any letter case, but a bare "install" is
// unknown. "/SILENT" is accepted alone. Install and uninstall together are refused instead of
// letting the last one win, and "system" is refused with or without install.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceSwitchTest,
    ::testing::Values(SwitchCase{{}, false, false, false, nullptr},
                      SwitchCase{{"/INSTALL"}, true, false, false, nullptr},
                      SwitchCase{{"-install", "/Silent"}, true, false, true, nullptr},
                      SwitchCase{{"--UnInstall", "-SILENT"}, false, true, true, nullptr},
                      SwitchCase{{"/SILENT"}, false, false, true, nullptr},
                      SwitchCase{{"/install", "/uninstall"}, false, false, false, "together"},
                      SwitchCase{{"/install", "--system"}, false, false, false, "system-wide"},
                      SwitchCase{{"/System"}, false, false, false, "system-wide"},
                      SwitchCase{{"install"}, false, false, false, "unknown argument"},
                      SwitchCase{{"/start"}, false, false, false, "unknown argument"}),
    [](const auto& info) {
        std::string args;
        for (const std::string& arg : info.param.args)
            args += arg + " ";
        return ParamName(info.index, args);
    });

struct SplitCase {
    const char* text;
    std::vector<std::string> args;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << "text: " << c.text;
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, Splits) {
    EXPECT_EQ(SplitCommandLine(GetParam().text), GetParam().args) << GetParam().text;
}

// Quotes group text without ending a word, so a"b c"d is the single argument "ab cd". Backslashes
// are special only before a quote: each pair yields one, and an odd one left over makes the quote
// literal. Thus a\\"b c" gives a\b c, a\\\"b gives a\"b, and C:\dir\file stays as written. A
// doubled quote inside quotes is one literal quote, yet "" alone is one empty argument, while
// blank text gives none. An unclosed quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"/Service", {"/Service"}},
                      SplitCase{"  /UI\t/TrayIcon  ", {"/UI", "/TrayIcon"}},
                      SplitCase{R"("a b" c)", {"a b", "c"}}, SplitCase{R"("")", {""}},
                      SplitCase{R"(a"b c"d)", {"ab cd"}}, SplitCase{R"("a""b")", {"a\"b"}},
                      SplitCase{R"(a\"b)", {"a\"b"}}, SplitCase{R"(a\\"b c")", {"a\\b c"}},
                      SplitCase{R"(a\\\"b)", {"a\\\"b"}},
                      SplitCase{R"(C:\dir\file x\)", {"C:\\dir\\file", "x\\"}},
                      SplitCase{R"("open ended)", {"open ended"}},
                      // Nothing is expanded or run: these are plain words.
                      SplitCase{R"($HOME;rm -rf `x` *)", {"$HOME;rm", "-rf", "`x`", "*"}}),
    [](const auto& info) { return ParamName(info.index, info.param.text); });

} // namespace
