/*
 * Finds the running executable through /proc and cuts '/'-separated paths into parts. The path
 * functions work on text alone and do not touch the disk.
 */
#include "core/ExePath.h"

#include <climits>
#include <string>
#include <unistd.h>

AnsiString ExecutableFileName() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without reporting it, so a completely filled buffer counts as
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return AnsiString();
    buffer.resize(static_cast<std::size_t>(length));
    return AnsiString(std::move(buffer));
}

namespace {

std::size_t FileNameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Index of the extension's '.', or npos when the file name has none.
std::size_t ExtensionStart(const std::string& path) {
    // A dot before the file name belongs to a folder: in "/opt/a.b/run" the dot is at 6 and the
    // name starts at 9, so there is no extension.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < FileNameStart(path))
        return std::string::npos;
    return dot;
}

} // namespace

AnsiString PathFolder(const AnsiString& path) {
    return AnsiString(path.str().substr(0, FileNameStart(path.str())));
}

AnsiString PathFileName(const AnsiString& path) {
    return AnsiString(path.str().substr(FileNameStart(path.str())));
}

// Only the last extension goes: "/opt/x.tar.gz" gives "x.tar".
AnsiString PathBaseName(const AnsiString& path) {
    const std::string& text = path.str();
    const std::size_t start = FileNameStart(text);
    const std::size_t dot = ExtensionStart(text);
    return AnsiString(
        text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
}

AnsiString PathWithExtension(const AnsiString& path, const char* extension) {
    const std::string& text = path.str();
    // Without an extension the whole path is kept and the new one appended. It must bring its own
    // dot: "/a/run" with ".ini" gives "/a/run.ini".
    return AnsiString(text.substr(0, ExtensionStart(text))) + extension;
}
