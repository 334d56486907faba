#include "core/Udebug.h"

#include "core/ExePath.h"
#include "platform/TextEscape.h"
#include "platform/WinError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NumberedLogCount = 100;

// printf into a text of any length; false when the format cannot be used.
bool FormatInto(std::string& out, const char* format, std::va_list args) {
    if (format == nullptr)
        return false;
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return false;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
    out.resize(start + static_cast<std::size_t>(length));
    return true;
}

} // namespace

CDebugLog::CDebugLog() {
    Open(ExecutableFileName());
}

CDebugLog::CDebugLog(const AnsiString& exePath) {
    Open(exePath);
}

CDebugLog::~CDebugLog() {
    if (handle_ >= 0)
        close(handle_);
}

void CDebugLog::Open(const AnsiString& exePath) {
    int handle = -1;
    try {
        if (exePath.IsEmpty())
            return;
        baseName_ = PathBaseName(exePath);
        const AnsiString switchFile = PathFolder(exePath) + baseName_ + ".Log";
        logPath_ = switchFile;
        // The file is the switch: without it nothing is created.
        struct stat info {};
        if (stat(switchFile.c_str(), &info) != 0)
            return;
        handle = OpenExisting(switchFile);
        // Held by another run (or not writable): the first numbered file that
        // does not exist yet becomes this run's log.
        for (int i = 0; i < NumberedLogCount && handle < 0; ++i) {
            logPath_ =
                PathFolder(exePath) + AnsiString::Fmt("%s_%03d", baseName_.c_str(), i) + ".Log";
            handle = CreateNumbered(logPath_);
        }
        if (handle < 0)
            return;
        if (lseek(handle, 0, SEEK_END) < 0) {
            close(handle);
            return;
        }
        handle_ = handle;
        WriteLine("== START LOG ==");
    } catch (...) {
        // A log that cannot be set up stays off.
        if (handle >= 0 && handle_ < 0)
            close(handle);
    }
}

int CDebugLog::OpenExisting(const AnsiString& path) {
    // Writes append; the exclusive lock stands for "open for writing, others
    // may read": a second run finds the file taken and falls back.
    return LockedOrClosed(open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
}

int CDebugLog::CreateNumbered(const AnsiString& path) {
    return LockedOrClosed(
        open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

int CDebugLog::LockedOrClosed(int handle) {
    if (handle >= 0 && flock(handle, LOCK_EX | LOCK_NB) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

void CDebugLog::WriteLine(const char* text) const {
    if (handle_ < 0)
        return;
    try {
        std::string line(text ? text : "");
        line += "\r\n";
        ssize_t written;
        do {
            written = write(handle_, line.data(), line.size());
        } while (written < 0 && errno == EINTR);
    } catch (...) {
        // A line that cannot be built is lost.
    }
}

void CDebugLog::WriteFormatted(const char* format, std::va_list args) const {
    if (handle_ < 0)
        return;
    std::string line;
    try {
        if (!FormatInto(line, format, args))
            line.clear();
        // Formatted text carries values from outside (an adapter's
        // description, a file name) whose control characters, written raw,
        // could break or forge lines.
        line = platform::EscapeControls(line);
    } catch (...) {
        line.clear();
    }
    WriteLine(line.c_str());
}

void CDebugLog::WriteError(unsigned error, const char* format, std::va_list args) const {
    if (handle_ < 0)
        return;
    std::string line;
    try {
        if (format != nullptr) {
            // Whatever was formatted stays when the rest fails.
            FormatInto(line, format, args);
            line = platform::EscapeControls(line);
            line += ' ';
        }
        line += AnsiString::Fmt("ErrCode(%x) ", error).str();
        line += platform::SystemErrorText(error);
    } catch (...) {
    }
    WriteLine(line.c_str());
}

void DebugLog(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    DebugLogFile.WriteFormatted(format, args);
    va_end(args);
}

void DebugLogErr(unsigned error, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    DebugLogFile.WriteError(error, format, args);
    va_end(args);
}

void StderrLine(const char* format, ...) {
    std::string line;
    std::va_list args;
    va_start(args, format);
    const bool formatted = FormatInto(line, format, args);
    va_end(args);
    if (!formatted)
        return;
    line = platform::EscapeControls(line) + "\n";
    std::fputs(line.c_str(), stderr);
}
