/*
 * Checks the integer parsers, the path helpers, the existence checks and Format. The parsers and
 * path helpers run over tables in which one row drives several functions, so these must agree
 * about the same input. The existence checks use real files in a scratch directory.
 */
#include "BaseTestSupport.h"

#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Hex may fill all 32 bits and wraps into the sign, so $FFFFFFFF is -1, while decimal must fit a
// signed int: 2147483648 fails although 0x80000000 parses. A sign goes before the prefix, not
// after it. The lowest int is spelled -2147483647 - 1 because 2147483648 is no int literal.
TEST(SysUtils, IntegerParsers) {
    const struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"-17", true, -17},
        {"+5", true, 5},
        {"  42  ", true, 42},
        {"0x0B", true, 11},
        {"0X1f", true, 31},
        {"$FF", true, 255},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"0x80000000", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"0x100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"0x1G", false, 0},
        {"--1", false, 0},
        {"$-1", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        // A marker value shows that a failed TryStrToInt leaves its output untouched.
        int value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : 12345) << c.text;
        EXPECT_EQ(StrToIntDef(c.text, -99), c.valid ? c.value : -99) << c.text;
        if (c.valid) {
            EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
        }
    }
}

// Only a dot after the last slash starts an extension, so "app.v2" in a directory is left alone.
// In "a.b.c" just the last part is replaced, and the leading dot of ".quillon" belongs to the
// name, so the extension is appended.
TEST(SysUtils, FileNameHelpers) {
    const struct {
        const char* name;
        const char* path;
        const char* file;
        const char* withBin;
    } cases[] = {
        {"/opt/app.v2/Torvane", "/opt/app.v2/", "Torvane", "/opt/app.v2/Torvane.bin"},
        {"/opt/app/Torvane.exe", "/opt/app/", "Torvane.exe", "/opt/app/Torvane.bin"},
        {"Torvane", "", "Torvane", "Torvane.bin"},
        {"a.b.c", "", "a.b.c", "a.b.bin"},
        {"/home/u/.quillon", "/home/u/", ".quillon", "/home/u/.quillon.bin"},
        {"/dir/", "/dir/", "", "/dir/.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".bin"), c.withBin) << c.name;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt"), "/opt/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/"), "/opt/");
    // An empty path stays empty; a slash added here would turn it into the root directory.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
}

TEST(SysUtils, FileAndDirectoryExistence) {
    ScratchDir dir;
    const std::string file = dir.File("f.txt");
    WriteWhole(file, "x");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(DirectoryExists(file.c_str()));
    EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
    EXPECT_FALSE(FileExists(dir.Path().c_str()));
    EXPECT_FALSE(FileExists(dir.File("missing").c_str()));
    EXPECT_FALSE(FileExists(""));
}

TEST(SysUtils, FormatHandlesLongOutput) {
    // Long enough to show a cut at a small fixed buffer. In the result the second dash is the sign
    // of -3.
    const std::string long_text(5000, 'y');
    EXPECT_EQ(Format("%s-%d-%04X", long_text.c_str(), -3, 0xAB).str(), long_text + "--3-00AB");
}

} // namespace
