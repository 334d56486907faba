#pragma once
// The program's debug log: a plain-text trace, written only when the user has
// put a switch file named after the executable with the extension ".Log"
// beside it. Each call writes one line ending in CR LF, with a single write,
// so lines of different threads never mix. No failure of the log ever reaches
// the program: the log turns itself off or loses the line.

#include "vcl/AnsiString.h"

#include <cstdarg>

class CDebugLog {
public:
    // Opens the log of the running executable.
    CDebugLog();
    // Opens the log that belongs to the executable at exePath (tests, tools).
    explicit CDebugLog(const AnsiString& exePath);
    virtual ~CDebugLog();

    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // Writes text and CR LF with one write call; nothing while logging is off.
    void WriteLine(const char* text) const;

    // The line of DebugLog: the formatted text; an empty line when the
    // format is null or cannot be formatted.
    void WriteFormatted(const char* format, std::va_list args) const;
    // The line of DebugLogErr: the formatted text followed by
    // " ErrCode(%x) %s", or "ErrCode(%x) %s" alone without a format.
    void WriteError(unsigned error, const char* format, std::va_list args) const;

    bool IsOpen() const { return handle_ >= 0; }
    const AnsiString& LogPath() const { return logPath_; }
    const AnsiString& BaseName() const { return baseName_; }

private:
    void Open(const AnsiString& exePath);
    // Each returns an open, locked file handle or -1.
    static int OpenExisting(const AnsiString& path);
    static int CreateNumbered(const AnsiString& path);
    static int LockedOrClosed(int handle);

    AnsiString logPath_;  // the file written (a numbered one after a fall-back)
    AnsiString baseName_; // executable's file name without folder and extension
    int handle_ = -1;     // -1: logging is off
};

// The one log of the program, built before every other static object of the
// program and destroyed after them (see StaticObjects.cpp).
extern CDebugLog DebugLogFile;

[[gnu::format(printf, 1, 2)]] void DebugLog(const char* format, ...);
// The system's text for error (as FormatMessage gives it) is appended.
[[gnu::format(printf, 2, 3)]] void DebugLogErr(unsigned error, const char* format, ...);
// One line on standard error, escaped as the log's lines are: what a start
// or a refusal says to the terminal carries values from outside (a display
// name, a folder, a setting).
[[gnu::format(printf, 1, 2)]] void StderrLine(const char* format, ...);
