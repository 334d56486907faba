/*
 * Checks CDebugLog by the files it leaves in a temporary folder. A test that wants logging writes
 * the switch file first and only then constructs the log, because the log is already open or off
 * right after construction. Lines go in through the two variadic helpers below, and the folder or
 * the files are then read back and compared with the expected text. FileHolder plays a competing
 * program by locking the switch file, which pushes the log on to its numbered files.
 */
#include "SpineTestSupport.h"
#include "core/Udebug.h"
#include "platform/WinError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

using spine_test::ReadFile;
using spine_test::TempDir;
using spine_test::WriteFile;

namespace {

// The format is argument 2 and its values start at 3, so the compiler checks the test calls
// against their format strings. A test body has no va_list of its own to hand to WriteFormatted.
[[gnu::format(printf, 2, 3)]] void Log(const CDebugLog& log, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    log.WriteFormatted(format, args);
    va_end(args);
}

[[gnu::format(printf, 3, 4)]] void LogErr(const CDebugLog& log, unsigned error, const char* format,
                                          ...) {
    std::va_list args;
    va_start(args, format);
    log.WriteError(error, format, args);
    va_end(args);
}

// Another program holding a file open for writing.
class FileHolder {
public:
    // There is no O_CREAT, so the file has to exist already. An flock belongs to the open file,
    // not to the process, so a second open in this same process meets the lock as another program
    // would. LOCK_NB makes a failed lock show up at once instead of hanging the test.
    explicit FileHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~FileHolder() { close(fd_); }

private:
    int fd_;
};

} // namespace

TEST(DebugLog, WithoutSwitchFileNothingIsCreatedOrWritten) {
    TempDir dir;
    CDebugLog log(AnsiString(dir / "Torvane"));
    Log(log, "hello %d", 1);
    log.WriteLine("x");
    EXPECT_FALSE(log.IsOpen());
    // An empty folder rules out numbered files as well as the switch file itself.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(DebugLog, SwitchFileGetsStartLineThenOneCrLfLinePerCallAppended) {
    TempDir dir;
    WriteFile(dir / "Pelvar.Log", "old run\r\n");
    {
        // Named after the executable without its extension, in its folder.
        CDebugLog log(AnsiString(dir / "Pelvar.exe"));
        ASSERT_TRUE(log.IsOpen());
        Log(log, "Param(%d) %s", 1, "/UI");
        // The whole 5000 characters are expected back, so a fixed line buffer that cuts text would
        // fail here.
        Log(log, "%s", std::string(5000, 'x').c_str());
        // A null format still writes a line, an empty one: it is the second of the two adjacent
        // line ends in the expected text.
        Log(log, nullptr);
        Log(log, "after");
    }
    EXPECT_EQ(ReadFile(dir / "Pelvar.Log"), "old run\r\n== START LOG ==\r\nParam(1) /UI\r\n" +
                                                std::string(5000, 'x') + "\r\n\r\nafter\r\n");
}

TEST(DebugLog, HeldSwitchFileFallsBackToNumberedFilesInTurn) {
    TempDir dir;
    WriteFile(dir / "Torvane.Log", "");
    FileHolder other(dir / "Torvane.Log");

    CDebugLog first(AnsiString(dir / "Torvane"));
    CDebugLog second(AnsiString(dir / "Torvane"));
    Log(first, "one");
    Log(second, "two");

    EXPECT_EQ(first.LogPath(), AnsiString(dir / "Torvane_000.Log"));
    EXPECT_EQ(second.LogPath(), AnsiString(dir / "Torvane_001.Log"));
    // Both logs are still open here, so a line has to be readable in the file once its call has
    // returned, not only after the log is closed.
    EXPECT_EQ(ReadFile(dir / "Torvane.Log"), "");
    EXPECT_EQ(ReadFile(dir / "Torvane_000.Log"), "== START LOG ==\r\none\r\n");
    EXPECT_EQ(ReadFile(dir / "Torvane_001.Log"), "== START LOG ==\r\ntwo\r\n");
}

TEST(DebugLog, AllNumberedFilesTakenTurnsLoggingOff) {
    TempDir dir;
    WriteFile(dir / "Torvane.Log", "");
    // These files merely exist and nobody holds them, which is enough for the log to pass them
    // over. The names run from Torvane_000.Log to Torvane_099.Log, and there is no hundred and
    // first.
    for (int i = 0; i < 100; ++i)
        WriteFile(dir / AnsiString::Fmt("Torvane_%03d.Log", i).str(), "");
    FileHolder other(dir / "Torvane.Log");

    CDebugLog log(AnsiString(dir / "Torvane"));
    Log(log, "lost");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(ReadFile(dir / "Torvane_099.Log"), "");
}

TEST(DebugLog, ErrorLineShapes) {
    TempDir dir;
    WriteFile(dir / "Torvane.Log", "");
    {
        CDebugLog log(AnsiString(dir / "Torvane"));
        LogErr(log, 5, "can't create instance mutex");
        // The code is written in lower-case hex without a prefix: 183 is 11 * 16 + 7, so b7. The 5
        // above looks the same in both bases.
        LogErr(log, 183, "step %d", 2);
        LogErr(log, 0xABCDEFu, nullptr);
    }
    const std::string expected = "== START LOG ==\r\n"
                                 "can't create instance mutex ErrCode(5) " +
                                 platform::SystemErrorText(5) + "\r\nstep 2 ErrCode(b7) " +
                                 platform::SystemErrorText(183) + "\r\nErrCode(abcdef) " +
                                 platform::SystemErrorText(0xABCDEF) + "\r\n";
    // The expected text is built from the same function, so without this check an empty
    // description would go unnoticed.
    EXPECT_FALSE(platform::SystemErrorText(5).empty());
    EXPECT_EQ(ReadFile(dir / "Torvane.Log"), expected);
}

TEST(DebugLog, LinesOfManyThreadsNeverMix) {
    TempDir dir;
    WriteFile(dir / "Torvane.Log", "");
    const std::string body(300, 'a');
    {
        CDebugLog log(AnsiString(dir / "Torvane"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&log, &body, t] {
                for (int i = 0; i < 250; ++i)
                    Log(log, "%d:%s", t, body.c_str());
            });
        for (auto& thread : threads)
            thread.join();
    }
    std::istringstream lines(ReadFile(dir / "Torvane.Log"));
    std::string line;
    int count = 0;
    // Skips the start line, which doesn't have the shape checked below.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // Two characters for the thread digit and the colon, 300 for the body and one for the CR,
        // as getline takes off only the LF: 303. A line broken into by another thread would miss
        // this length.
        ASSERT_EQ(line.size(), 2 + body.size() + 1) << line;
        EXPECT_EQ(line.substr(1), ":" + body + "\r");
        ++count;
    }
    EXPECT_EQ(count, 1000);
}

TEST(DebugLog, ControlCharactersFromOutsideAreEscapedNotWrittenRaw) {
    TempDir dir;
    WriteFile(dir / "Torvane.Log", "");
    CDebugLog log(AnsiString(dir / "Torvane"));
    ASSERT_TRUE(log.IsOpen());
    Log(log, "Adapter <%s>", "Evil\r\n== START LOG ==\x1B[2J\t\x7F");
    LogErr(log, 2, "Desc <%s>", "a\nb");
    // The C1 controls too: the CSI in UTF-8 and as one byte.
    Log(log, "SSID <%s>",
        "\xC2\x9B"
        "2J\x9B"
        "31mcaf\xC3\xA9");
    // Escapes are two capital hex digits per byte, so C2 9B becomes two of them. The bytes C3 A9
    // are a valid UTF-8 letter and stay as they are. The only raw line ends left are the log's
    // own.
    EXPECT_EQ(ReadFile(dir / "Torvane.Log"),
              "== START LOG ==\r\n"
              "Adapter <Evil\\x0D\\x0A== START LOG ==\\x1B[2J\\x09\\x7F>\r\n"
              "Desc <a\\x0Ab> ErrCode(2) " +
                  platform::SystemErrorText(2) +
                  "\r\n"
                  "SSID <\\xC2\\x9B2J\\x9B31mcaf\xC3\xA9>\r\n");
}
