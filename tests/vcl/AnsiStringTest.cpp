#include "vcl/AnsiString.h"
#include "vcl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(AnsiString, SubStringAndPosAreOneBased) {
    const AnsiString s("Quillon_Mutex");
    EXPECT_EQ(s.Pos("_"), 8);
    EXPECT_EQ(s.Pos("z"), 0);
    EXPECT_EQ(s.SubString(1, 7), "Quillon");
    EXPECT_EQ(s.SubString(9, 100), "Mutex");
    EXPECT_EQ(s.SubString(0, 3), "Qu");
    EXPECT_EQ(s.SubString(50, 3), "");
    EXPECT_THROW(s[0], ERangeError);
}

TEST(AnsiString, FieldCopyNeverSplitsUtf8AndAlwaysTerminates) {
    // "aé" is 3 bytes; a 3-byte field holds 2 text bytes, so the é must go whole.
    char field[3] = {'x', 'x', 'x'};
    AnsiString("a\xC3\xA9").CopyToField(field, sizeof field);
    EXPECT_STREQ(field, "a");
    char wide[8];
    AnsiString("abcdefghij").CopyToField(wide, sizeof wide);
    EXPECT_STREQ(wide, "abcdefg");
    // Nothing of the text after a zero byte stays behind the terminator.
    AnsiString(std::string("ab\0cd", 5)).CopyToField(wide, sizeof wide);
    EXPECT_EQ(std::string(wide, sizeof wide), std::string("ab\0\0\0\0\0\0", 8));
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(AnsiString::FromField(unterminated, 4), "wxyz");
}

TEST(AnsiString, CaseRulesTouchAsciiLettersOnly) {
    EXPECT_EQ(CompareText("Home-AP", "home-ap"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_NE(CompareText("\xC3\xA9", "\xC3\x89"), 0); // é and É differ
    EXPECT_EQ(AnsiString("aB\xC3\xA9").UpperCase(), "AB\xC3\xA9");
}

TEST(TestEnvironment, EveryVariableReachesTheTests) {
    for (const char* name :
         {"QT_QPA_PLATFORM", "LC_ALL", "TORVANE_SOURCE_DIR", "TORVANE_BIN_DIR"}) {
        EXPECT_NE(std::getenv(name), nullptr) << name;
    }
}
