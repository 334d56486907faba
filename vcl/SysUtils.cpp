/*
 * Formats text, splits and joins file names, and asks the file system about paths. The name
 * functions work on the text alone and never touch the disk; the integer parsers hand over to
 * AnsiString.
 */
#include "vcl/SysUtils.h"

#include <cstdarg>
#include <cstdio>
#include <sys/stat.h>

AnsiString Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        // One extra byte holds the terminating null that vsnprintf writes; "%d" with 42 needs 2,
        // gets 3 and is cut back to 2.
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    return AnsiString(std::move(out));
}

int StrToInt(const AnsiString& s) {
    return s.ToInt();
}

int StrToIntDef(const AnsiString& s, int fallback) {
    return s.ToIntDef(fallback);
}

bool TryStrToInt(const AnsiString& s, int& value) {
    return s.TryToInt(value);
}

AnsiString ExtractFilePath(const AnsiString& fileName) {
    const auto slash = fileName.str().rfind('/');
    return slash == std::string::npos ? AnsiString()
                                      : AnsiString(fileName.str().substr(0, slash + 1));
}

AnsiString ExtractFileName(const AnsiString& fileName) {
    const auto slash = fileName.str().rfind('/');
    return slash == std::string::npos ? fileName : AnsiString(fileName.str().substr(slash + 1));
}

AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& ext) {
    const std::string& s = fileName.str();
    const auto slash = s.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = s.rfind('.');
    // Also rejects a dot in a folder name: in "a.d/b" the dot is at 1 and the name starts at 4, so
    // ext is appended.
    if (dot == std::string::npos || dot <= nameStart) {
        return fileName + ext;
    }
    return AnsiString(s.substr(0, dot)) + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    // The empty test must come first, because back() on an empty string is undefined.
    if (path.IsEmpty() || path.str().back() == '/') {
        return path;
    }
    return path + "/";
}

// False also when stat fails for another reason, such as a folder that may not be searched.
bool FileExists(const AnsiString& fileName) {
    struct stat info {};
    return !fileName.IsEmpty() && ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const AnsiString& path) {
    struct stat info {};
    return !path.IsEmpty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
