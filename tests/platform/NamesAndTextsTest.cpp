// Registered messages, error texts, object names, the emulated version and
// file versions.
#include "platform/TextEscape.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

TEST(ObjectName, OnlyPlainBoundedNamesPass) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The length cases sit on either side of the limit, which itself still passes. A single dot
    // inside a name is allowed, but a leading dot or two in a row is not. The name with an
    // embedded NUL is built with an explicit length, since otherwise it would shrink to a valid
    // "a".
    const Case cases[] = {
        {"Quillon_Mutex", true},
        {"My Root 2", true},
        {"x.y", true},
        {std::string(platform::kMaxObjectNameLength, 'a'), true},
        {std::string(platform::kMaxObjectNameLength + 1, 'a'), false},
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"a..b", false},
        {".hidden", false},
        {std::string("a\0b", 3), false},
        {"line\nbreak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsValidObjectName(c.name), c.valid) << '"' << c.name << '"';
    // Characters are judged before the length, so a long name is called too
    // long only when shortening it would mend it.
    using platform::ObjectNameFault;
    const std::string longName(platform::kMaxObjectNameLength + 1, 'a');
    EXPECT_EQ(platform::CheckObjectName(longName), ObjectNameFault::TooLong);
    // This name breaks both rules, and the slash decides the answer.
    EXPECT_EQ(platform::CheckObjectName(longName + "/"), ObjectNameFault::Characters);
    EXPECT_EQ(platform::CheckObjectName("."), ObjectNameFault::Characters);
    EXPECT_EQ(platform::CheckObjectName(""), ObjectNameFault::Empty);
}

// Text from outside reaches a log or a terminal with every control character
// shown as \xNN: the C0 controls, DEL, and the C1 controls, whether written as
// UTF-8 (U+0080 to U+009F) or as a lone byte that a terminal reading 8-bit
// text takes for one (0x9B is the one-byte CSI). Letters of any script stay.
TEST(EscapeControls, ShowsEveryControlAsHexAndKeepsLetters) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Some literals are split after a hex escape because the escape would otherwise swallow the
    // next digit: \x9B followed by 2 would be read as \x9B2. In the expected text each escaped
    // byte takes four characters, so the UTF-8 pair C2 9B becomes \xC2\x9B. With a broken sequence
    // such as E2 82, the lead byte stays and only the byte in the control range is escaped.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\r\nb\tc\x1B[2J\x7F", "a\\x0D\\x0Ab\\x09c\\x1B[2J\\x7F"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        // C1 controls in UTF-8: CSI, NEL, the first and the last.
        {"x\xC2\x9B"
         "2Jy",
         "x\\xC2\\x9B2Jy"},
        {"\xC2\x85\xC2\x80\xC2\x9F", "\\xC2\\x85\\xC2\\x80\\xC2\\x9F"},
        // Lone bytes 0x80 to 0x9F, and ones whose lead byte is broken.
        {"x\x9B"
         "31my",
         "x\\x9B31my"},
        {"\x80\x9F", "\\x80\\x9F"},
        {"\xC3\xC2\x9B", "\xC3\\xC2\\x9B"},
        {"\xE2\x82", "\xE2\\x82"},
        {"\xC0\x9B", "\xC0\\x9B"}, // an overlong ESC is no letter either
        // Letters whose UTF-8 holds bytes 0x80 to 0x9F stay whole.
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0"},
        {"\xE4\xB8\x80\xED\x9F\xBF", "\xE4\xB8\x80\xED\x9F\xBF"},
    };
    // A backslash is not escaped itself, which is why a second pass leaves the text unchanged;
    // escaping it would make the text grow on every pass.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::EscapeControls(c.text), c.shown) << c.shown;
        // What is shown once shows the same again.
        EXPECT_EQ(platform::EscapeControls(c.shown), c.shown) << c.shown;
    }
}

// Registration works as a lookup that ignores case: the first spelling gets a number, and later
// spellings get the same one. The names used here are particular to this test, as registrations
// may outlast it within the process.
TEST(RegisteredMessage, NamesCompareWithoutCaseAndNumbersStay) {
    const UINT first = RegisterWindowMessage("Names_NotifyMsg");
    ASSERT_GE(first, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage("NAMES_notifymsg"), first);
    const UINT second = RegisterWindowMessage("Names_Other");
    EXPECT_NE(second, first);
    EXPECT_GE(second, kFirstRegisteredMessage);
    // Asks again after another name was added, to show that new registrations do not move old
    // numbers.
    EXPECT_EQ(RegisterWindowMessage("Names_NotifyMsg"), first);
    // The name comes back as first registered, not in the upper-case spelling used later.
    EXPECT_EQ(platform::RegisteredMessageName(first), "Names_NotifyMsg");
    // A number that was never registered has an empty name; the peer program uses this to fall
    // back to printing the number.
    EXPECT_EQ(platform::RegisteredMessageName(WM_USER), "");

    // Zero means failure, so it can never stand for a registered message.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(ErrorText, KnownCodesEndWithALineBreakAndOthersFail) {
    char buffer[256];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length =
        FormatMessage(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof(buffer), nullptr);
    // The returned length leaves out the terminator. Here it is 19: 17 characters of text plus the
    // carriage return and line feed.
    EXPECT_EQ(std::string(buffer, length), "Access is denied.\r\n");
    for (const DWORD code :
         {ERROR_ALREADY_EXISTS, ERROR_INVALID_HANDLE, ERROR_INVALID_NAME, ERROR_NOT_OWNER,
          ERROR_BUFFER_OVERFLOW, ERROR_INSUFFICIENT_BUFFER, ERROR_FILENAME_EXCED_RANGE,
          ERROR_NO_DATA, ERROR_NOT_SUPPORTED, ERROR_RESOURCE_DATA_NOT_FOUND})
        EXPECT_FALSE(platform::SystemErrorText(code).empty()) << code;

    // An unknown code gives length 0 and an error of its own, distinct from the one for a short
    // buffer.
    EXPECT_EQ(FormatMessage(flags, nullptr, 99999, 0, buffer, sizeof(buffer), nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // Five bytes cannot hold the text, and the call fails instead of delivering a shortened one.
    EXPECT_EQ(FormatMessage(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 5, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(WindowsVersion, ParsesBothLines) {
    using platform::WindowsVersion;
    struct Case {
        const char* text;
        std::optional<WindowsVersion> expected;
    };
    const DWORD nt = VER_PLATFORM_WIN32_NT;
    const DWORD w9x = VER_PLATFORM_WIN32_WINDOWS;
    // Without a prefix the major number picks the platform: 4 means the 9x line, while 5 and 6
    // mean NT. A prefix overrides that, so "nt:4.0" is NT although "4.0" is not, and its case does
    // not matter. The whole text has to match, so a third number, a sign or even a trailing space
    // gives no version.
    const Case cases[] = {
        {"5.1", WindowsVersion{nt, 5, 1}},
        {"5.0", WindowsVersion{nt, 5, 0}},
        {"6.0", WindowsVersion{nt, 6, 0}},
        {"4.0", WindowsVersion{w9x, 4, 0}},
        {"4.10", WindowsVersion{w9x, 4, 10}},
        {"9x:4.90", WindowsVersion{w9x, 4, 90}},
        {"nt:4.0", WindowsVersion{nt, 4, 0}},
        {"NT:5.2", WindowsVersion{nt, 5, 2}},
        {"5", std::nullopt},
        {"5.", std::nullopt},
        {".1", std::nullopt},
        {"5.1.2600", std::nullopt},
        {"xp", std::nullopt},
        {"me:4.90", std::nullopt},
        {"-5.1", std::nullopt},
        {"5.1 ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseWindowsVersion(c.text), c.expected) << c.text;
}

// The variable is read again on each call, since changing it between calls changes the result. The
// steps share one process environment, so their order matters, and the variable is removed at the
// end to keep it from other tests.
TEST(WindowsVersion, GetVersionExFollowsTheEnvironment) {
    OSVERSIONINFO info{};
    // The structure is zeroed, so its size field is 0 and the call must refuse it.
    EXPECT_FALSE(GetVersionEx(&info)); // size not set
    info.dwOSVersionInfoSize = sizeof(info);

    ::unsetenv("TORVANE_WINVER");
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);

    ::setenv("TORVANE_WINVER", "4.90", 1);
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(info.dwMinorVersion, 90u);

    ::setenv("TORVANE_WINVER", "garbage", 1);
    // Text that does not parse is no failure: the call succeeds with the default 5.1, as when the
    // variable is unset.
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    ::unsetenv("TORVANE_WINVER");
}

TEST(FileVersion, FindsTheFirstWellFormedMarker) {
    using platform::FileVersion;
    struct Case {
        std::string content;
        std::optional<FileVersion> expected;
    };
    // Four 16-bit parts are packed into two 32-bit values: 5.1 gives 0x00050001, and 2600.2180
    // gives 0x0A280884, as 2600 is 0x0A28 and 2180 is 0x0884. A part of 65536 no longer fits and
    // is refused. After the fourth number a letter merely ends the version, but another dot spoils
    // it. In the binary sample the first marker has no number, so the search must go on to the
    // second; its length of 40 includes the literal's terminator.
    const Case cases[] = {
        {"FileVersion=5.1.2600.2180", FileVersion{0x00050001, 0x0A280884}},
        {"driver\nFileVersion=1.2.3.4\n", FileVersion{0x00010002, 0x00030004}},
        {std::string("\x7f"
                     "ELF\0\0FileVersion=\0FileVersion=2.0.0.1\0",
                     40),
         FileVersion{0x00020000, 0x00000001}},
        {"FileVersion=65535.0.0.65535", FileVersion{0xFFFF0000, 0x0000FFFF}},
        {"FileVersion=65536.0.0.0", std::nullopt},
        {"FileVersion=1.2.3", std::nullopt},
        {"FileVersion=1.2.3.4.5", std::nullopt},
        {"FileVersion=1.2.3.4x", FileVersion{0x00010002, 0x00030004}},
        {"FileVersion=1..3.4", std::nullopt},
        {"fileversion=1.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FindFileVersion(c.content), c.expected) << c.content;
}

// Gives each test a temporary file of its own, which is deleted afterwards.
class VersionFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tvver-XXXXXX";
        // mkstemp creates the file and writes the final name into pattern, so path must be copied
        // after this call.
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        path = pattern;
    }
    void TearDown() override { ::unlink(path.c_str()); }
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // content is on file before a test reads it.
    void Write(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
    std::string path;
};

TEST_F(VersionFile, ResourceCallsReadTheFixedBlock) {
    // A marker straddling the reader's chunk boundary is still found.
    Write(std::string(65536 - 5, 'x') + "FileVersion=5.1.2600.2180\n");
    // Starts at 1 so that the check for 0 proves the call wrote to it. In the file, 65531 filler
    // bytes leave "FileV" before offset 65536 and "ersion=" after it.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfo(path.c_str(), handle, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    // A single backslash asks for the root block, the fixed version data. The result points into
    // block, which has to outlive the reads below.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 5);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 1);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 2600);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 2180);
    // Only the fixed data is present, so a query for string tables fails.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo", &value, &length));
}

TEST_F(VersionFile, MissingFileOrMarkerHasNoVersion) {
    Write("no version here");
    EXPECT_EQ(GetFileVersionInfoSize(path.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
    // A file that does not exist and one without a marker both give size 0; only the last error
    // tells them apart.
    EXPECT_EQ(GetFileVersionInfoSize((path + ".absent").c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    unsigned char block[sizeof(VS_FIXEDFILEINFO)];
    EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, sizeof(block), block));
}

} // namespace
