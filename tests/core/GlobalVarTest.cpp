/*
 * Drives CQVGlobalVar over temporary program folders and checks which values come from the
 * settings file, which from the string file and which are built in. The folders hold no library,
 * so Initialize is expected to fail, and its message tells how far it came: one that names
 * VantorWL.DLL means that the earlier checks passed. Files therefore have to be written before
 * Initialize runs, which InitializedState does in its constructor. The tests from InfoRead on use
 * single functions without initialising the object, setting SetIni themselves where they need it.
 */
#include "SpineTestSupport.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "platform/WinMessages.h"
#include "vcl/Classes.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>

using spine_test::TempDir;
using spine_test::WriteFile;

namespace {

// A program folder with "Torvane" in it and no library: Initialize does
// everything up to the binding and then reports the missing library.
struct InitializedState {
    CQVGlobalVar global;
    COrvelLib lib;
    // Starts as true so that the false which the tests expect has to come from Initialize.
    bool result = true;
    std::string stderrText;

    // Runs the whole start, so a test has to lay out its files before it creates this object. The
    // first hook answers that there is no desktop, which leaves standard error as the place to
    // look for messages.
    explicit InitializedState(const TempDir& dir) {
        global.SetUiHooks({[] { return false; }, nullptr, nullptr, nullptr});
        // Capturing has to be ended by GetCapturedStderr before another capture can begin, which
        // is why both calls sit around Initialize.
        testing::internal::CaptureStderr();
        result = global.Initialize(0, AnsiString(dir / "Torvane"), lib);
        stderrText = testing::internal::GetCapturedStderr();
    }
};

} // namespace

TEST(GlobalVarInitialize, NoFilesGivesDefaultsAndReportsMissingLibrary) {
    TempDir dir;
    InitializedState state(dir);
    const CQVGlobalVar& g = state.global;
    EXPECT_FALSE(state.result);
    EXPECT_EQ(state.stderrText, "Failed to load VantorWL.DLL library file.\n");
    EXPECT_EQ(g.AppPath, AnsiString(dir.Path().string() + "/"));
    EXPECT_EQ(g.SetIniPath, AnsiString(dir / "Torvane.bin"));
    EXPECT_EQ(g.StrIniPath, AnsiString(dir / "Torvane.ini"));
    // The settings object exists even without a file, so later writes have somewhere to go, while
    // the string file object stays null.
    EXPECT_NE(g.SetIni, nullptr);
    EXPECT_EQ(g.StrIni, nullptr);
    EXPECT_EQ(g.AppTitle, "Torvane");
    EXPECT_EQ(g.MsgTitle, "Torvane Message");
    EXPECT_EQ(g.ProfRoot, "Quillon");
    EXPECT_EQ(g.MutexName, "Quillon_Mutex");
    EXPECT_EQ(g.NotifyMsgName, "Quillon_NotifyMsg");
    // Registered message names ignore case, so the lower-case spelling yields the number that
    // Initialize got for Quillon_NotifyMsg.
    EXPECT_EQ(NotifyMsg, RegisterWindowMessage("quillon_notifymsg"));
    EXPECT_EQ(g.EncryptText(0), "Disabled");
    EXPECT_EQ(g.OSKind, okWinXP); // the default emulated version, 5.1
}

TEST(GlobalVarInitialize, SettingsFileIsPrivateToTheUser) {
    // It holds the protected secrets of the last applied profile.
    TempDir dir;
    WriteFile(dir / "Torvane.bin", "[Setting]\nOperateMode=0\n");
    ::chmod((dir / "Torvane.bin").c_str(), 0644);
    InitializedState state(dir);
    // Writing replaces the settings file by a new one, so the mode checked below is that of the
    // replacement, not only of the file that started as 0644.
    state.global.SetIni->WriteString("Setting", "LastProf", "Home");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Torvane.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(GlobalVarInitialize, SettingsNameStringFileInSubfolderAndProfileRoot) {
    TempDir dir;
    // StringFile is taken relative to the program folder, and ProfRoot changes the names of both
    // the mutex and the message.
    WriteFile(dir / "Torvane.bin", "[Setting]\nStringFile=lang/de.ini\nProfRoot=Other\n");
    WriteFile(dir / "lang/de.ini", "[Utility]\nAppTitle=Titel\n[Common]\nEncrypt_None=Aus\n");
    InitializedState state(dir);
    const CQVGlobalVar& g = state.global;
    EXPECT_EQ(g.StrIniPath, AnsiString(dir / "lang/de.ini"));
    EXPECT_EQ(g.AppTitle, "Titel");
    // The caption keeps the executable's name when the file names no MsgTitle.
    EXPECT_EQ(g.MsgTitle, "Torvane Message");
    EXPECT_EQ(g.EncryptText(0), "Aus");
    // Both lookups end at the same text, so the one key Encrypt_None changes them together.
    EXPECT_EQ(g.SecurityCodeText(0), "Aus");
    EXPECT_EQ(g.MutexName, "Other_Mutex");
    EXPECT_EQ(g.NotifyMsgName, "Other_NotifyMsg");
}

// The string file is present and well formed, yet without Torvane.bin beside it the built-in texts
// stay.
TEST(GlobalVarInitialize, StringFileWithoutSettingsFileIsNotRead) {
    TempDir dir;
    WriteFile(dir / "Torvane.ini", "[Utility]\nAppTitle=Titel\n[Common]\nGHz=Gigahertz\n");
    InitializedState state(dir);
    EXPECT_EQ(state.global.StrIni, nullptr);
    EXPECT_EQ(state.global.AppTitle, "Torvane");
    EXPECT_EQ(state.global.CommonStr[ctGHz], "GHz");
}

TEST(GlobalVarInitialize, PresentButEmptyStringKeyGivesEmptyText) {
    TempDir dir;
    // Even an empty settings file is enough for the string file to be read; the test above has
    // none.
    WriteFile(dir / "Torvane.bin", "");
    WriteFile(dir / "Torvane.ini", "[Utility]\nMsgTitle=\n[Common]\nGHz=\n");
    InitializedState state(dir);
    EXPECT_EQ(state.global.MsgTitle, "");
    EXPECT_EQ(state.global.CommonStr[ctGHz], "");
    // A key that the file does not list keeps its built-in text, while the listed but empty GHz
    // above becomes empty.
    EXPECT_EQ(state.global.CommonStr[ctMbps], "Mbps");
    EXPECT_EQ(state.global.TextRead("Utility", "Absent", "dflt"), "dflt");
}

TEST(GlobalVarInitialize, ProfileRootThatCannotNameFilesStopsTheStart) {
    // Each root holds a slash or a backslash, which would lead a file name made from it into
    // another folder. The last one also carries an escape character.
    for (const char* root : {"../up", "a/b", "a\\\\b", "\x1B[2J/"}) {
        TempDir dir;
        WriteFile(dir / "Torvane.bin", std::string("[Setting]\nProfRoot=") + root + "\n");
        InitializedState state(dir);
        EXPECT_FALSE(state.result) << root;
        EXPECT_NE(state.stderrText.find("cannot name files"), std::string::npos) << root;
        // The raw escape character must not reach the terminal, where it could start a control
        // sequence.
        EXPECT_EQ(state.stderrText.find('\x1B'), std::string::npos) << root;
        // No word about the library shows that the start ended before trying to load it.
        EXPECT_EQ(state.stderrText.find("VantorWL.DLL"), std::string::npos) << root;
    }
}

// A profile root too long for the names made from it, or for any name: the
// user is told the root is too long, not that it cannot name files or that
// another instance runs.
TEST(GlobalVarInitialize, ProfileRootTooLongForItsDerivedNamesStopsTheStart) {
    // 58 is the longest root accepted and 59 the first one refused; 300 has to give the same
    // message as a root that is only just too long.
    for (const std::size_t length : {58u, 59u, 64u, 65u, 300u}) {
        TempDir dir;
        const std::string root(length, 'r');
        WriteFile(dir / "Torvane.bin", "[Setting]\nProfRoot=" + root + "\n");
        InitializedState state(dir);
        const bool fits = length <= 58;
        // Both lines compare a search result with fits. For 59 characters fits is false, so "is
        // too long" must be found and VantorWL.DLL must not; for 58 it is the other way round.
        EXPECT_EQ(state.stderrText.find("is too long") == std::string::npos, fits) << length;
        EXPECT_EQ(state.stderrText.find("VantorWL.DLL") != std::string::npos, fits) << length;
        if (!fits) {
            // The message repeats the root in full, even at 300 characters.
            EXPECT_NE(state.stderrText.find("Torvane: the setting ProfRoot \"" + root +
                                            "\" is too long (" + std::to_string(length) +
                                            " characters; at most 58)."),
                      std::string::npos)
                << state.stderrText;
            EXPECT_EQ(state.stderrText.find("cannot name files"), std::string::npos);
        }
    }
}

// A string file that cannot be read is no reason to stop: the texts are the
// built-in ones, as for a missing file.
struct StringFileCase {
    const char* label;
    std::string value; // "StringFile=" value; "<fifo>" makes Torvane.ini a FIFO
};

// Names the case in test listings and failures.
void PrintTo(const StringFileCase& c, std::ostream* os) {
    *os << c.label;
}

class UnusableStringFile : public ::testing::TestWithParam<StringFileCase> {};

// Values in angle brackets are instructions to the test and are replaced by a real name before the
// settings file is written; other values are written as they stand.
TEST_P(UnusableStringFile, FallsBackToBuiltInTexts) {
    TempDir dir;
    std::string value = GetParam().value;
    if (value == "<fifo>") {
        // Opening a FIFO for reading waits for a writer, and none comes here, so code that simply
        // opened the file would hang the test.
        ASSERT_EQ(::mkfifo((dir / "Torvane.ini").c_str(), 0600), 0);
        value = "Torvane.ini";
    } else if (value == "<folder>") {
        // The folder exists under the configured name, so a check for existence alone would accept
        // it.
        std::filesystem::create_directory(dir / "lang");
        value = "lang";
    }
    WriteFile(dir / "Torvane.bin", "[Setting]\nStringFile=" + value + "\n");
    InitializedState state(dir);
    // The null object shows that the file was turned down as a whole, not read as an empty one.
    EXPECT_EQ(state.global.StrIni, nullptr);
    EXPECT_EQ(state.global.AppTitle, "Torvane");
    EXPECT_EQ(state.global.CommonStr[ctGHz], "GHz");
    EXPECT_EQ(state.global.TextRead("Utility", "AppTitle", "dflt"), "dflt");
    // The start goes on to the library.
    EXPECT_NE(state.stderrText.find("VantorWL.DLL"), std::string::npos) << state.stderrText;
}

// A name of 304 characters is longer than the 255 bytes that common file systems allow, so the
// path cannot be opened at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableStringFile,
    ::testing::Values(StringFileCase{"Empty", ""}, StringFileCase{"Folder", "<folder>"},
                      StringFileCase{"OverLongPath", std::string(300, 'n') + ".ini"},
                      StringFileCase{"Fifo", "<fifo>"}),
    [](const auto& info) { return std::string(info.param.label); });

// A settings file that is a FIFO or a link to a device is not waited on or
// read without end: the defaults hold and the user is told why.
TEST(GlobalVarInitialize, SettingsFileThatIsNoRegularFileGivesDefaults) {
    for (const bool fifo : {true, false}) {
        TempDir dir;
        const std::string path = dir / "Torvane.bin";
        // Reading /dev/zero never reaches an end, and opening the FIFO would wait, so both kinds
        // have to be recognised before any reading starts.
        ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
        InitializedState state(dir);
        // The profile root is the built-in one and the start goes on with it.
        EXPECT_EQ(state.global.ProfRoot, "Quillon");
        EXPECT_EQ(state.global.StrIni, nullptr);
        EXPECT_NE(state.stderrText.find("Torvane: Unable to read " + path +
                                        ": not a regular file; default settings are used."),
                  std::string::npos)
            << state.stderrText;
    }
}

// Every refusal of the start is decided before the library is loaded (which
// opens its world and store): the display first, where the start needs one,
// then the profile root. Where a desktop answers, the refusal shows its box
// too, a value from outside shortened there and whole, escaped, on standard
// error.
TEST(GlobalVarInitialize, RefusalsComeBeforeTheLibraryAndShowTheirBox) {
    const std::string longRoot(300, 'Q');
    // The text in line has to appear somewhere on standard error and the text in box has to open
    // the message box. The long root shows the difference: all 300 characters on standard error,
    // but only the first 48 and three dots in the box. With sfClose the display is not needed, so
    // that row gets as far as the library although no display answers.
    const struct {
        const char* what;
        std::string root;
        StartFlags flags;
        bool displayAnswers;
        std::string line; // on standard error
        std::string box;  // empty: no box
    } cases[] = {
        {"no display", "Quillon", sfUI, false, "Torvane: no display here.", ""},
        {"no display for /Close", "Quillon", sfClose, false, "Failed to load VantorWL.DLL", ""},
        {"root characters", "a/../b\x1B[2J", 0, true,
         "Torvane: the setting ProfRoot \"a/../b\\x1B[2J\" cannot name files",
         "the setting ProfRoot \"a/../b\\x1B[2J\" cannot name files"},
        {"root length", longRoot, 0, true,
         "Torvane: the setting ProfRoot \"" + longRoot +
             "\" is too long (300 characters; at most 58).",
         "the setting ProfRoot \"" + longRoot.substr(0, 48) + "...\" is too long (300"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "Torvane.bin", "[Setting]\nProfRoot=" + c.root + "\n");
        CQVGlobalVar global;
        COrvelLib lib;
        std::vector<std::string> boxes;
        int displayAsked = 0;
        // The hooks are, in order, the desktop question, the library failure message, the message
        // box and the display question. The null second hook means that no box is recorded for a
        // library failure.
        global.SetUiHooks({[] { return true; }, nullptr,
                           [&boxes](TControl*, const AnsiString& text, int) {
                               boxes.push_back(text.str());
                               return IDOK;
                           },
                           [&c, &displayAsked](AnsiString& problem) {
                               ++displayAsked;
                               problem = "no display here";
                               return c.displayAnswers;
                           }});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(global.Initialize(c.flags, AnsiString(dir / "Torvane"), lib)) << c.what;
        const std::string stderrText = testing::internal::GetCapturedStderr();
        // Other than for sfClose, the display is asked exactly once, even when the start is then
        // refused because of its root.
        EXPECT_EQ(displayAsked, (c.flags & sfClose) ? 0 : 1) << c.what;
        EXPECT_NE(stderrText.find(c.line), std::string::npos) << c.what << ": " << stderrText;
        EXPECT_EQ(stderrText.find('\x1B'), std::string::npos) << c.what;
        // The library may be mentioned only in the row whose expected line names it; in the others
        // the refusal has to come earlier.
        const bool libraryTried = c.line.find("VantorWL.DLL") != std::string::npos;
        EXPECT_EQ(stderrText.find("VantorWL.DLL") != std::string::npos, libraryTried) << c.what;
        if (c.box.empty()) {
            // A missing display gives no box, although the first hook says that a desktop session
            // is there.
            EXPECT_TRUE(boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            // Position 0 means that the box begins with the expected text, so the program name
            // that precedes it on standard error is absent here.
            EXPECT_EQ(boxes[0].find(c.box), 0u) << c.what << ": " << boxes[0];
        }
    }
}

// The library failure arrives through the second hook, not through the message box hook that the
// refusals above use.
TEST(GlobalVarInitialize, LibraryFailureBoxOnlyWithDesktopSession) {
    for (const bool desktop : {false, true}) {
        TempDir dir;
        CQVGlobalVar global;
        COrvelLib lib;
        std::vector<std::string> shown;
        global.SetUiHooks({[desktop] { return desktop; },
                           [&shown](const AnsiString& text) { shown.push_back(text.str()); },
                           nullptr, nullptr});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(global.Initialize(0, AnsiString(dir / "Torvane"), lib));
        // The text is dropped, but the call is needed to end the capture before the next round
        // starts one.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, desktop
                             ? std::vector<std::string>{"Failed to load VantorWL.DLL library file."}
                             : std::vector<std::string>{});
    }
}

TEST(GlobalVar, InfoReadBoolReadsIntegers) {
    TempDir dir;
    WriteFile(dir / "Torvane.bin", "[S]\nTwo=2\nZero=0\nWord=yes\nHex=0x10\nEmpty=\n");
    CQVGlobalVar global;
    global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
    // The value is read as an integer and anything but 0 is true: 2 and 0x10 give true. The word
    // "yes" is no number and gives the default, which is why it is tried with both defaults; an
    // empty or absent key does the same.
    const struct {
        const char* key;
        bool def;
        bool expected;
    } cases[] = {
        {"Two", false, true}, {"Zero", true, false}, {"Word", true, true},   {"Word", false, false},
        {"Hex", false, true}, {"Empty", true, true}, {"Absent", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(global.InfoRead("S", c.key, c.def), c.expected) << c.key << " " << c.def;
}

TEST(GlobalVar, InfoReadWithoutSettingsOrWithBadKeyGivesDefault) {
    // A fresh object has no settings file object, so both kinds of read have to answer the default
    // without one.
    CQVGlobalVar global;
    EXPECT_EQ(global.InfoRead("Setting", "ProfRoot", "dflt"), "dflt");
    EXPECT_TRUE(global.InfoRead("Setting", "Flag", true));
    TempDir dir;
    global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
    // A key name the settings file cannot hold raises inside the reader.
    EXPECT_EQ(global.InfoRead("Setting", "a=b", "dflt"), "dflt");
    EXPECT_FALSE(global.InfoRead("Setting", "a=b", false));
}

TEST(GlobalVar, ReadHWIDListStopsAtFirstEmptyKeyAndSkipsTooLongIds) {
    TempDir dir;
    // 63 characters are the longest identifier accepted; one more is skipped.
    const std::string id63(63, 'A');
    const std::string id64(64, 'B');
    // HWID0 is too long and is passed over without ending the list. HWID1 and HWID2 fill records 0
    // and 1, the absent HWID3 ends the reading, and HWID4 is never reached, so the count is 2.
    WriteFile(dir / "Torvane.bin", "[Setting]\nHWID0=" + id64 +
                                       "\nHWID1=USB\\VID_1\nHWID2=" + id63 + "\nHWID4=PCI\\late\n");
    CQVGlobalVar global;
    global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));

    WLDevice records[16];
    // The fill pattern shows which records were written: the two filled ones have a zeroed Desc,
    // while record 2 still holds 0x5A.
    std::memset(records, 0x5A, sizeof records);
    ASSERT_EQ(global.ReadHWIDList(records, 16), 2);
    EXPECT_STREQ(records[0].HWID, "USB\\VID_1");
    EXPECT_STREQ(records[1].HWID, id63.c_str());
    EXPECT_EQ(records[0].Desc[0], '\0'); // each filled record starts zeroed
    EXPECT_EQ(static_cast<unsigned char>(records[2].HWID[0]), 0x5A);

    // Two identifiers would qualify, but a capacity of 1 stops after the first.
    EXPECT_EQ(global.ReadHWIDList(records, 1), 1); // never more than the capacity
}

TEST(GlobalVar, FindDeviceComparesWholeRecords) {
    // The records start zeroed, so bytes that no text covers are equal unless the test changes
    // them.
    TDevInfo a{}, b{}, c{};
    std::strcpy(a.HWID, "USB\\A");
    std::strcpy(b.HWID, "USB\\B");
    c = a;
    // Index is empty text in both records, so comparing strings would take c for a. The changed
    // byte behind the terminator makes them differ only when whole records are compared.
    c.Index[4] = 1; // differs only after the texts
    TList list;
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(CQVGlobalVar::FindDevice(a, &list), -1);
    // The list now holds b, c and a, so a is found at 2, past the near twin at 1.
    list.Add(&a);
    EXPECT_EQ(CQVGlobalVar::FindDevice(a, &list), 2);
    EXPECT_EQ(CQVGlobalVar::FindDevice(b, &list), 0);
    // A null list is answered like an empty one.
    EXPECT_EQ(CQVGlobalVar::FindDevice(a, nullptr), -1);
}

TEST(GlobalVar, OSKindOfVersions) {
    // On platform 1 the minor numbers 0, 10 and 90 have their own kinds, and another one, such as
    // 3, falls back to okWin9x. On platform 2, 5.1 and 5.2 share okWinXP, while 6.0 and 3.51 are
    // unknown, as is platform 0.
    const struct {
        DWORD platform, major, minor;
        int kind;
    } cases[] = {
        {1, 4, 0, okWin95},   {1, 4, 10, okWin98},   {1, 4, 90, okWinMe},  {1, 4, 3, okWin9x},
        {2, 4, 0, okWinNT4},  {2, 5, 0, okWin2000},  {2, 5, 1, okWinXP},   {2, 5, 2, okWinXP},
        {2, 6, 0, okUnknown}, {2, 3, 51, okUnknown}, {0, 3, 1, okUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OSKindOf(c.platform, c.major, c.minor), c.kind)
            << c.platform << ":" << c.major << "." << c.minor;
}

TEST(GlobalVar, MessageBoxWithoutWindowsAnswersTheDefault) {
    CQVGlobalVar global;
    // The low four bits of the type choose the buttons and the higher ones the icon. Without a
    // window the careful answer is given: 0x24 offers Yes and No and yields IDNO, and where Cancel
    // is offered the result is IDCANCEL.
    const struct {
        int type;
        int result;
    } cases[] = {{0x30, IDOK},     {0x41, IDCANCEL}, {0x22, IDABORT},
                 {0x23, IDCANCEL}, {0x24, IDNO},     {0x15, IDCANCEL}};
    for (const auto& c : cases)
        EXPECT_EQ(global.ShowMsgBox(nullptr, "text", c.type), c.result) << c.type;

    // With a box hook in place its answer is passed on: the same type 0x24 that gave IDNO above
    // now gives IDYES.
    global.SetUiHooks(
        {nullptr, nullptr, [](TControl*, const AnsiString&, int) { return IDYES; }, nullptr});
    EXPECT_EQ(global.ShowMsgBox(nullptr, "text", 0x24), IDYES);
}
