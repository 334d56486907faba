/*
 * Checks TIniFile by what it answers and by the text it leaves on disk, using one path in a
 * scratch folder. A typical test writes raw text, makes a few calls and compares the results,
 * often the whole file byte for byte. Since several objects, threads or forked processes may open
 * that same path, the file itself is the only state they share. A probing subclass hooks the
 * moment before a finished temporary file replaces the real one, to count rewrites or break off
 * there. A second, parameterized suite puts things that are not ordinary small files at the path
 * and expects a refusal.
 */
#include "BaseTestSupport.h"

#include "vcl/Classes.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The folder has to be declared before the path, because members are initialised in that order and
// the path is built from the folder. GoogleTest makes a new fixture object per test, so no text
// carries over from one test to another.
class IniFileTest : public ::testing::Test {
protected:
    ScratchDir dir;
    const std::string path = dir.File("Torvane.bin");
};

// Copies the entries in list order and with their letter case, so comparisons also check the order
// and spelling that TIniFile reports.
std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list[i].str());
    }
    return out;
}

// Looks for the marker anywhere in the name, so temporaries of other settings files count as well.
// Directory order is unspecified, so callers test for an empty result or compare the number of
// names.
std::vector<std::string> Temporaries(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. The
// struct starts zeroed, so a failed stat gives 0, which matches none of the modes the tests
// expect.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST_F(IniFileTest, PresentButEmptyDiffersFromAbsent) {
    TIniFile missing(path);
    EXPECT_EQ(missing.ReadString("Setting", "Key", "dflt"), "dflt");
    EXPECT_FALSE(missing.ValueExists("Setting", "Key"));
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading must not create the file";

    // Blanks around names and values are trimmed, so Blank ends up as empty as Empty does, and
    // Full loses the blanks on both sides of its x.
    WriteWhole(path, "[Setting]\nEmpty=\nBlank=   \nFull = x \n[Bare]\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Setting", "Empty", "dflt"), "");
    EXPECT_EQ(ini.ReadString("Setting", "Blank", "dflt"), "");
    EXPECT_EQ(ini.ReadString("Setting", "Full", "dflt"), "x");
    EXPECT_EQ(ini.ReadString("Setting", "Absent", "dflt"), "dflt");
    EXPECT_TRUE(ini.ValueExists("Setting", "Empty"));
    EXPECT_FALSE(ini.ValueExists("Setting", "Absent"));
    // An empty value is no number, so the integer read falls back to the default although the
    // string read does not.
    EXPECT_EQ(ini.ReadInteger("Setting", "Empty", 7), 7);
    EXPECT_TRUE(ini.SectionExists("Setting"));
    EXPECT_FALSE(ini.SectionExists("Bare")) << "a section without keys does not count";
}

TEST_F(IniFileTest, NamesIgnoreCaseAndFirstDuplicateWins) {
    // Duplicates appear at two levels: a repeated key inside the section, and a second section
    // whose name differs only in case.
    WriteWhole(path, "; installed defaults\n"
                     "[Setting]\n"
                     "HWID0=first\n"
                     "hwid0=second\n"
                     "[Other]\n"
                     "HWID0=other\n"
                     "[SETTING]\n"
                     "HWID0=third\n"
                     "Late=only-in-duplicate\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("setting", "Hwid0", ""), "first");
    EXPECT_EQ(ini.ReadString("OTHER", "hwid0", ""), "other");
    // Late stands only in the repeated section, and that section is not searched even when the
    // first one lacks the key.
    EXPECT_EQ(ini.ReadString("Setting", "Late", "none"), "none");

    TStringList keys;
    ini.ReadSection("Setting", &keys);
    EXPECT_EQ(Items(keys), (std::vector<std::string>{"HWID0"}));
    // The list still holds the key from the previous call; the expected result shows that it is
    // replaced, not extended.
    ini.ReadSections(&keys);
    EXPECT_EQ(Items(keys), (std::vector<std::string>{"Setting", "Other"}));

    // A write goes to the first section and the first key, keeping its spelling.
    ini.WriteString("SETTING", "hwID0", "new");
    EXPECT_EQ(ini.ReadString("Setting", "HWID0", ""), "new");
    // The second hwid0 line stays as it was, though it remains hidden from reads.
    EXPECT_NE(ReadWhole(path).find("[Setting]\nHWID0=new\nhwid0=second\n"), std::string::npos);
}

TEST_F(IniFileTest, IntegerAndBoolValues) {
    // Hexadecimal is accepted with 0x, 0X or $: 0x0B is 11, 0X1f is 31 and $10 is 16. Huge does
    // not fit an int and gives the default instead of a clipped number.
    WriteWhole(path, "[S]\nDec=-42\nHex=0x0B\nHexUpper=0X1f\nDollar=$10\nWord=abc\n"
                     "Two=2\nZero=0\nSpaced=  12  \nHuge=99999999999\n");
    const TIniFile ini(path);
    const struct {
        const char* key;
        int expected;
    } ints[] = {{"Dec", -42}, {"Hex", 11},    {"HexUpper", 31}, {"Dollar", 16},
                {"Word", -1}, {"Absent", -1}, {"Spaced", 12},   {"Huge", -1}};
    for (const auto& c : ints) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
    }
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    // Text that is no number returns the caller's default, which is why the same key is read with
    // both defaults.
    EXPECT_TRUE(ini.ReadBool("S", "Word", true));
    EXPECT_FALSE(ini.ReadBool("S", "Word", false));

    TIniFile writer(path);
    writer.WriteBool("S", "Flag", true);
    writer.WriteInteger("S", "Neg", -7);
    // The two new keys stand next to each other in the order they were written, and true is stored
    // as 1.
    EXPECT_NE(ReadWhole(path).find("Flag=1\nNeg=-7\n"), std::string::npos);
}

TEST_F(IniFileTest, RewritesKeepCommentsBlankLinesAndOrder) {
    WriteWhole(path, "; Torvane settings\n"
                     "[Setting]\n"
                     "OperateMode = 0\n"
                     "; adapters\n"
                     "HWID0=PCI\\VEN_1\n"
                     "\n"
                     "; device section\n"
                     "[Dev-9999]\n"
                     "A=1\n"
                     "B=2\n"
                     "; trailing note\n"
                     "\n"
                     "[Tail]\n"
                     "Z=26\n");
    TIniFile ini(path);
    // Only the changed line is written anew, so it loses the blanks around its equals sign.
    ini.WriteString("setting", "OperateMode", "1");
    // A new key goes after the last key of its section, here HWID0. The blank line and the comment
    // behind that key therefore still stand above the next header.
    ini.WriteString("Setting", "InitConnect", "0");
    // The key is found regardless of case, so this removes A; the next call names a missing key
    // and changes nothing.
    ini.DeleteKey("Dev-9999", "a");
    ini.DeleteKey("Dev-9999", "NotThere");
    // Removes the header and its key but not the blank line above them, so the section added next
    // follows directly after that blank line.
    ini.EraseSection("Tail");
    ini.WriteString("LastApplyProf", "ProfileName", "Home");
    EXPECT_EQ(ReadWhole(path), "; Torvane settings\n"
                               "[Setting]\n"
                               "OperateMode=1\n"
                               "; adapters\n"
                               "HWID0=PCI\\VEN_1\n"
                               "InitConnect=0\n"
                               "\n"
                               "; device section\n"
                               "[Dev-9999]\n"
                               "B=2\n"
                               "; trailing note\n"
                               "\n"
                               "[LastApplyProf]\n"
                               "ProfileName=Home\n");
}

TEST_F(IniFileTest, CrLfLineEndingsAndByteOrderMarkSurvive) {
    // The three bytes of the byte order mark stand directly before the first bracket and must not
    // keep the header from being recognised.
    WriteWhole(path, "\xEF\xBB\xBF[S]\r\na=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "a", ""), "1");
    ini.WriteString("S", "b", "2");
    // The added line ends in CR LF like the existing ones, and the mark stays at the start.
    EXPECT_EQ(ReadWhole(path), "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n");
}

TEST_F(IniFileTest, ValuesWithLineBreaksOrOuterBlanksRoundTripAndAddNothing) {
    // Values that cannot stand on a line as they are get stored in an escaped form behind a
    // marker. Two of these values begin with that marker themselves, and they must come back as
    // typed instead of being decoded. The explicit length of 10 keeps the text behind the zero
    // byte.
    const std::vector<std::string> values = {
        "evil\r\n[Injected]\r\nkey=value",
        "line\nbreak",
        "  both ends  ",
        " ",
        "\ttab first",
        "@esc:looks marked",
        "@esc:%41",
        "100% plain",
        "\"quoted\"",
        "'single'",
        "\"",
        "bell\x07",
        std::string("nul\0inside", 10),
        "",
    };
    TIniFile ini(path);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ini.WriteString("Profile", AnsiString::Fmt("V%zu", i), AnsiString(values[i]));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(ini.ReadString("Profile", AnsiString::Fmt("V%zu", i), "absent").str(), values[i])
            << "value " << i;
    }
    TStringList names;
    ini.ReadSections(&names);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"Profile"}));
    ini.ReadSection("Profile", &names);
    EXPECT_EQ(names.Count(), static_cast<int>(values.size()));
    EXPECT_FALSE(ini.ValueExists("Injected", "key"));

    const std::string text = ReadWhole(path);
    // One line per value plus the section header: 14 + 1 = 15 line feeds. A line break written raw
    // from a value would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(values.size()) + 1);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("V7=100% plain\n"), std::string::npos) << "plain values stay readable";

    TStringList pairs;
    // The bulk read has to decode the stored form too, so V2 keeps its outer blanks.
    ini.ReadSectionValues("Profile", &pairs);
    EXPECT_EQ(pairs.Values("V2"), "  both ends  ");
}

TEST_F(IniFileTest, OnePairOfSurroundingQuotesIsTakenOffOnRead) {
    // Quotes protect outer blanks, as in A. C loses one pair of its three and keeps the other two.
    // D has no closing quote, E opens and closes with different ones, and the single character of
    // F cannot be both ends of a pair, so these stay unchanged.
    WriteWhole(path, "[S]\nA=\"  hello  \"\nB='x'\nC=\"\"\"twice\"\"\"\nD=\"open\nE=\"mixed'\n"
                     "F=\"\nG=in \"the\" middle\n");
    const TIniFile ini(path);
    const std::pair<const char*, const char*> cases[] = {
        {"A", "  hello  "}, {"B", "x"},  {"C", "\"\"twice\"\""},     {"D", "\"open"},
        {"E", "\"mixed'"},  {"F", "\""}, {"G", "in \"the\" middle"},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(ini.ReadString("S", key, "absent").str(), value) << key;
    TStringList pairs;
    ini.ReadSectionValues("S", &pairs);
    EXPECT_EQ(pairs.Values("A"), "  hello  ");
}

TEST_F(IniFileTest, LongValuesAreCutAt2047BytesOnRead) {
    TIniFile ini(path);
    // The write accepts all 3000 bytes and the limit shows on reading, so a caller that writes
    // back what it has read stores a shortened value.
    ini.WriteString("S", "Long", AnsiString(std::string(3000, 'x')));
    EXPECT_EQ(ini.ReadString("S", "Long", "").Length(), 2047);
}

TEST_F(IniFileTest, BadNamesAreRejectedAndLeaveTheFileAlone) {
    const char* const original = "[S]\nk=v\n";
    WriteWhole(path, original);
    TIniFile ini(path);
    // These names could not be told apart from other syntax when read again: an equals sign splits
    // the line, a bracket suggests a header, a semicolon starts a comment and outer blanks are
    // trimmed. The explicit length keeps the zero byte in the last one.
    const std::string badKeys[] = {"a=b",   "[x",     "x]",       "line\nbreak",          "",
                                   " lead", "trail ", ";comment", std::string("nul\0", 4)};
    for (const std::string& key : badKeys) {
        EXPECT_THROW(ini.WriteString("S", AnsiString(key), "v"), EIniFileException) << key;
        // A bad name raises on reading too; returning the default would make it look like a key
        // that is merely absent.
        EXPECT_THROW(ini.ReadString("S", AnsiString(key), ""), EIniFileException) << key;
    }
    const std::string badSections[] = {"a]b", "[a", "x=y", "cr\r", ""};
    for (const std::string& section : badSections) {
        EXPECT_THROW(ini.WriteString(AnsiString(section), "k", "v"), EIniFileException) << section;
        EXPECT_THROW(ini.EraseSection(AnsiString(section)), EIniFileException) << section;
    }
    // The good entry comes first on purpose: the list has to be checked as a whole before writing,
    // or good=1 would already be in the file when the second entry raises.
    TStringList values;
    values.Add("good=1");
    values.Add("bad]=2");
    EXPECT_THROW(ini.WriteSection("S", &values), EIniFileException);
    values.Delete(1);
    values.Add("no equals sign");
    EXPECT_THROW(ini.UpdateSection("S", &values), EIniFileException);
    // One comparison at the end covers the refused calls above, since a change by one of them
    // would still be visible here.
    EXPECT_EQ(ReadWhole(path), original);
}

// Counts rewrites; optionally fails at the moment between the finished
// temporary file and the rename.
class ProbedIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
    // Throw unwinds inside the process, so the base class gets a chance to clean up. Exit ends the
    // process on the spot without running destructors and leaves the temporary file behind.
    enum class Crash { None, Throw, Exit };
    Crash crash = Crash::None;
    int rewrites = 0;

protected:
    void BeforeReplace(const std::string& tempPath) override {
        // Counted before the simulated failures, so an attempt that breaks off here is counted as
        // well.
        ++rewrites;
        EXPECT_TRUE(std::filesystem::exists(tempPath));
        if (crash == Crash::Throw) {
            // The same type as real write errors, so callers meet it as they would a failed
            // replacement.
            throw EIniFileException("simulated failure");
        }
        if (crash == Crash::Exit) {
            ::_exit(0);
        }
    }
};

TEST_F(IniFileTest, WholeSectionWriteIsOneRewrite) {
    WriteWhole(path, "[LastApplyProf]\n; kept\nOld=1\nProfileName=x\n[Next]\nn=1\n");
    ProbedIniFile ini(path);
    TStringList values;
    values.Add("ProfileName=Home AP");
    values.Add("Key=  padded ");
    values.Add("Channel=6");
    // The section is found in another letter case and keeps the spelling of its header. Keys
    // missing from the list disappear, while the comment stays.
    ini.WriteSection("lastapplyprof", &values);
    EXPECT_EQ(ini.rewrites, 1);
    EXPECT_EQ(ini.ReadString("LastApplyProf", "Key", "").str(), "  padded ");
    EXPECT_FALSE(ini.ValueExists("LastApplyProf", "Old"));
    // Only the outermost blanks need escaping to survive trimming: of the two leading blanks the
    // first becomes %20 and the second stays a blank, and the trailing one becomes %20.
    EXPECT_EQ(ReadWhole(path), "[LastApplyProf]\n; kept\nProfileName=Home AP\n"
                               "Key=@esc:%20 padded%20\nChannel=6\n[Next]\nn=1\n");

    TStringList update;
    update.Add("Channel=11");
    update.Add("Extra=1");
    // Unlike WriteSection, this leaves unlisted keys alone: Channel changes where it stands and
    // Extra goes to the end.
    ini.UpdateSection("LastApplyProf", &update);
    EXPECT_EQ(ini.rewrites, 2);
    TStringList keys;
    ini.ReadSection("LastApplyProf", &keys);
    EXPECT_EQ(Items(keys), (std::vector<std::string>{"ProfileName", "Key", "Channel", "Extra"}));
    EXPECT_EQ(ini.ReadInteger("LastApplyProf", "Channel", 0), 11);

    // Writing a section that does not exist creates it, which is the third rewrite.
    ini.WriteSection("Fresh", &update);
    EXPECT_EQ(ini.ReadString("Fresh", "Extra", ""), "1");
    ini.WriteString("Fresh", "Extra", "1");
    EXPECT_EQ(ini.rewrites, 3) << "an unchanged value is not rewritten";
}

TEST_F(IniFileTest, SectionUpdateEndsAsTheSameKeysWrittenOneByOne) {
    // Existing keys in another letter case keep their spelling, the first
    // of duplicate lines (and the first section of a name) is the one
    // changed, new keys follow the last key in the order given, and a key
    // given twice ends with its last value.
    const std::string files[] = {
        "[Dev]\nprof0=old\nProf0=shadowed\nProfCount=1\n; after the keys\n\n[Other]\nA=1\n",
        "[Setting]\nK=1\n",
        "[Dev]\nProf1=x\n[Dev]\nProf2=second\n",
    };
    // Prof2 and Prof1 are given twice, so Later and Cafe must remain, in the places their first
    // mention gave them. One value contains an equals sign of its own.
    const std::vector<std::string> items = {"ProfCount=3",       "Prof0=Home",  "Prof1= padded ",
                                            "Prof2=Office=Work", "prof2=Later", "Prof1=Cafe"};
    TStringList values;
    for (const std::string& item : items)
        values.Add(item.c_str());
    for (const std::string& original : files) {
        SCOPED_TRACE(original);
        WriteWhole(path, original);
        TIniFile(path).UpdateSection("dev", &values);
        const std::string updated = ReadWhole(path);

        // The original text is put back so that both ways start from the same file. The loop of
        // single writes serves as the reference, which avoids spelling out an expected text for
        // each file.
        WriteWhole(path, original);
        TIniFile oneByOne(path);
        for (int i = 0; i < values.Count(); ++i)
            oneByOne.WriteString("dev", values.Names(i), values.ValueFromIndex(i));
        EXPECT_EQ(updated, ReadWhole(path));
    }
}

TEST_F(IniFileTest, CrashBetweenTemporaryWriteAndRenameLeavesOldFileWhole) {
    const std::string original = "[Setting]\nHWID0=PCI\\VEN_1\n";
    WriteWhole(path, original);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit. If it returned from the test body, it would run the
    // remaining tests a second time.
    if (child == 0) {
        ProbedIniFile ini(path);
        ini.crash = ProbedIniFile::Crash::Exit;
        ini.WriteString("Setting", "HWID1", "new");
        ::_exit(1); // not reached: the crash comes first
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 comes from the hook. Status 1 would mean that the write returned without passing
    // through it.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child must crash inside the rewrite";
    EXPECT_EQ(ReadWhole(path), original);

    // The second failure happens in this process by an exception, so the cleanup code does run
    // this time.
    ProbedIniFile ini(path);
    ini.crash = ProbedIniFile::Crash::Throw;
    EXPECT_THROW(ini.WriteString("Setting", "HWID1", "new"), EIniFileException);
    EXPECT_EQ(ReadWhole(path), original);
    // The failed rewrite cleaned up its own temporary file and the one the
    // crashed writer left, whose process is gone.
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

TEST_F(IniFileTest, TemporariesOfLiveWritersAndOtherFilesStay) {
    WriteWhole(path, "[S]\na=1\n");
    // The names differ in the settings file they belong to and in the process number after the
    // marker, the two things that decide whether a leftover may be removed.
    const std::vector<std::string> kept = {
        "Torvane.bin.tmp-1-0",                                   // its writer (init) still runs
        "Other.bin.tmp-999999999-0",                             // another settings file's
        "Torvane.bin.tmp-" + std::to_string(::getpid()) + "-77", // this process's own
    };
    for (const std::string& name : kept) {
        WriteWhole(dir.File(name), "x");
    }
    // The write also makes a temporary of its own, so an equal count afterwards means that it
    // removed none of these and left none behind.
    TIniFile(path).WriteString("S", "b", "2");
    EXPECT_EQ(Temporaries(dir).size(), kept.size());
}

// Each key is a separate write, so two writers make 300 changes to the same file with many chances
// to overlap.
constexpr int kWritesEach = 150;

// Each writer has its own TIniFile, so no lock inside a single object could keep two of them
// apart.
void WriteMany(const std::string& path, const char* prefix) {
    TIniFile ini(path);
    for (int i = 0; i < kWritesEach; ++i) {
        ini.WriteInteger("Setting", AnsiString::Fmt("%s%d", prefix, i), i);
    }
}

// The value equals the key's number, and -1 is not among them, so a lost key cannot pass for a
// stored one. The assertion leaves this function at the first loss.
void ExpectAllKeys(const std::string& path, const std::vector<const char*>& prefixes) {
    const TIniFile ini(path);
    for (const char* prefix : prefixes) {
        for (int i = 0; i < kWritesEach; ++i) {
            ASSERT_EQ(ini.ReadInteger("Setting", AnsiString::Fmt("%s%d", prefix, i), -1), i)
                << prefix << i;
        }
    }
}

// If reading, changing and replacing were not one exclusive step, a writer could put back text
// read before the other's change and so drop that key.
TEST_F(IniFileTest, TwoThreadsWritingDifferentKeysBothPersist) {
    std::thread a(WriteMany, path, "A");
    std::thread b(WriteMany, path, "B");
    a.join();
    b.join();
    ExpectAllKeys(path, {"A", "B"});
}

// The same check across processes, where a mutex held in ordinary memory would not help.
TEST_F(IniFileTest, TwoProcessesWritingDifferentKeysBothPersist) {
    std::vector<pid_t> children;
    for (const char* prefix : {"P", "Q"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WriteMany(path, prefix);
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        // Collecting the exit status first makes sure the writers have finished before the keys
        // are counted.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys(path, {"P", "Q"});
}

TEST_F(IniFileTest, FileModes) {
    const std::string secret = dir.File("secret.ini");
    TIniFile(secret, true).WriteString("S", "k", "v");
    EXPECT_EQ(ModeOf(secret), 0600u);

    // Fixes the mask so that the expected 0644 does not depend on the environment, and remembers
    // the old one to restore at the end.
    const mode_t mask = ::umask(022);
    TIniFile(path).WriteString("S", "k", "v");
    EXPECT_EQ(ModeOf(path), 0644u);
    ::chmod(path.c_str(), 0640);
    // The value has to differ from the stored one: an unchanged value causes no rewrite, and the
    // mode would then prove nothing. The private write below uses a third value for the same
    // reason.
    TIniFile(path).WriteString("S", "k", "w");
    EXPECT_EQ(ModeOf(path), 0640u) << "a rewrite keeps the existing mode";
    TIniFile(path, true).WriteString("S", "k", "x");
    EXPECT_EQ(ModeOf(path), 0600u) << "a private rewrite tightens it";
    ::umask(mask);
}

TEST_F(IniFileTest, WritesThroughSymbolicLinkKeepTheLink) {
    const std::string target = dir.File("real.ini");
    WriteWhole(target, "[S]\na=1\n");
    const std::string link = dir.File("link.ini");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Renaming a temporary file onto the link itself would replace the link with an ordinary file,
    // so the write has to work on the target.
    TIniFile(link).WriteString("S", "b", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWhole(target), "[S]\na=1\nb=2\n");
}

TEST_F(IniFileTest, UnusableFileRaisesInsteadOfReadingEmpty) {
    // A folder where the file should be: it exists but cannot be read or replaced.
    std::filesystem::create_directory(path);
    TIniFile ini(path);
    // Raising matters here because a default would make an unreadable file look like one that was
    // not yet created.
    EXPECT_THROW(ini.ReadString("S", "k", ""), EIniFileException);
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileException);
}

// What stands where the settings file should be: none of these is read or
// written, and nothing is created beside what a link points to.
struct HostileFileCase {
    // The label picks what SetUp creates and also becomes the test's name. The problem is the text
    // expected after the path in the message.
    const char* label;
    const char* problem;
};

// Names the case in test listings and failures.
void PrintTo(const HostileFileCase& c, std::ostream* os) {
    *os << c.label;
}

class HostileIniFileTest : public ::testing::TestWithParam<HostileFileCase> {
protected:
    void SetUp() override {
        const std::string label = GetParam().label;
        // Opening a FIFO for reading can block until a writer appears, and /dev/zero has no end,
        // so the type has to be known before the content is read.
        if (label == "Fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (label == "LinkToDevZero") {
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
        } else if (label == "Folder") {
            std::filesystem::create_directory(path);
        } else if (label == "FarTooLarge") {
            // A sparse file: its size alone refuses it.
            WriteWhole(path, "[S]\nk=v\n");
            // Extending the file by one byte over the limit takes hardly any disk space, as the
            // gap is not written out.
            std::filesystem::resize_file(path, TIniFile::MaxFileBytes + 1);
        }
    }
    ScratchDir dir;
    const std::string path = dir.File("Torvane.bin");
};

TEST_P(HostileIniFileTest, IsRefusedWithItsReasonAndNeverWritten) {
    const TIniFile reader(path);
    // Compares the whole message, so the reason is checked along with the path as the caller gave
    // it, not the target of a link.
    EXPECT_EQ(reader.ReadProblem().str(), "Unable to read " + path + GetParam().problem);
    EXPECT_THROW(reader.ReadString("S", "k", "dflt"), EIniFileException);
    TIniFile writer(path);
    EXPECT_THROW(writer.WriteString("S", "k", "v"), EIniFileException);
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    // The size is compared only here, because this is the one case that sets up a regular file;
    // unchanged, it shows that the refused write did not replace it.
    if (GetParam().label == std::string("FarTooLarge")) {
        EXPECT_EQ(std::filesystem::file_size(path), TIniFile::MaxFileBytes + 1);
    }
}

// The last argument turns labels into test names, for which GoogleTest allows only letters, digits
// and underscores, so labels must contain no blanks.
INSTANTIATE_TEST_SUITE_P(Cases, HostileIniFileTest,
                         ::testing::Values(HostileFileCase{"Fifo", ": not a regular file"},
                                           HostileFileCase{"LinkToDevZero", ": not a regular file"},
                                           HostileFileCase{"Folder", ": not a regular file"},
                                           HostileFileCase{"FarTooLarge",
                                                           ": larger than 8388608 bytes"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Renaming over a file needs rights on the folder, not on the file, so the system alone would let
// the replacement through. TIniFile has to check for itself.
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
    const std::string original = "[S]\nk=old\n";
    for (const bool privateFile : {false, true}) {
        WriteWhole(path, original);
        ::chmod(path.c_str(), 0444);
        TIniFile ini(path, privateFile);
        EXPECT_THROW(ini.WriteString("S", "k", "new"), EIniFileException);
        EXPECT_THROW(ini.DeleteKey("S", "k"), EIniFileException);
        EXPECT_EQ(ReadWhole(path), original);
        EXPECT_EQ(ModeOf(path), 0444u);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
        ::chmod(path.c_str(), 0644);
        // Removed so that the second round, with the private flag, starts from a newly made file.
        std::filesystem::remove(path);
    }
}

// Reads keep seeing the file as it is on disk, whatever changed it: a rename
// of a new file of the same size, or an edit in place that keeps size and
// modification time.
TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsOnDisk) {
    WriteWhole(path, "[S]\nk=1\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");

    // The replacement has the same length as the old text, so size alone cannot reveal the change.
    const std::string fresh = dir.File("fresh");
    WriteWhole(fresh, "[S]\nk=2\n");
    ASSERT_EQ(::rename(fresh.c_str(), path.c_str()), 0);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "2");

    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Offset 6 is the value: four bytes for the header line, then k and the equals sign.
        ASSERT_EQ(::pwrite(fd, "3", 1, 6), 1);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        // With the old times put back, size, modification time and file are the same as before, so
        // remembered content checked by those alone would still answer 2.
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    }
    EXPECT_EQ(ini.ReadString("S", "k", ""), "3");

    TIniFile(path).WriteString("S", "k", "4");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "4");
    // Once the file is gone the default comes back, not the last value read.
    std::filesystem::remove(path);
    EXPECT_EQ(ini.ReadString("S", "k", "gone"), "gone");
}

// Large sections keep every rule: the first of duplicates wins in any case of
// the name, and a whole-section write keeps comments and order.
TEST_F(IniFileTest, LargeSectionsKeepTheLookupRules) {
    std::string text = "[Big]\n";
    for (int i = 0; i < 20000; ++i) {
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    // KEY7 repeats a key within the section, and the second header repeats the section itself;
    // neither may change the answers below or the count of 20000.
    text += "KEY7=late\n; note\n[big]\nKey1=second section\n[Other]\nKey1=o\n";
    WriteWhole(path, text);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("BIG", "key7", ""), "7");
    EXPECT_EQ(ini.ReadString("big", "Key19999", ""), "19999");
    EXPECT_EQ(ini.ReadString("Other", "key1", ""), "o");
    TStringList keys;
    ini.ReadSection("Big", &keys);
    EXPECT_EQ(keys.Count(), 20000);
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(Items(sections), (std::vector<std::string>{"Big", "Other"}));

    TStringList values;
    for (int i = 0; i < 20000; ++i) {
        // Gives each name twice: N3 gets 3 at i = 3 and 10003 at i = 10003.
        values.Add(AnsiString::Fmt("N%d=%d", i % 10000, i));
    }
    ini.WriteSection("Big", &values);
    EXPECT_EQ(ini.ReadString("Big", "N3", ""), "10003") << "the last of duplicates written wins";
    EXPECT_FALSE(ini.ValueExists("Big", "Key7"));
    ini.ReadSection("Big", &keys);
    EXPECT_EQ(keys.Count(), 10000);
    EXPECT_EQ(keys[0], "N0");
    EXPECT_EQ(keys[9999], "N9999");
    // A repeated name keeps its first place and takes its last value, so N9999 ends the keys with
    // 19999. The comment and the second section follow it untouched.
    EXPECT_NE(ReadWhole(path).find("N9999=19999\n; note\n[big]\n"), std::string::npos);
}

} // namespace
