#include "platform/UserDirs.h"

#include "platform/WinError.h"
#include "platform/WinSync.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

// Creates one level with mode 0700 unless it exists; then checks it.
bool MakeOrCheckDirectory(const std::string& path, bool mustBePrivate) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail(ErrorFromErrno(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (!mustBePrivate)
        return true;
    if (info.st_uid != ::geteuid())
        return Fail(ERROR_ACCESS_DENIED);
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return Fail(ErrorFromErrno(errno));
    return true;
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

} // namespace

bool IsValidObjectName(const std::string& name) {
    if (name.empty() || name.size() > kMaxObjectNameLength || name[0] == '.')
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool EnsurePrivateDirectory(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return Fail(ERROR_PATH_NOT_FOUND);
    // Intermediate levels that are missing are made private too; existing
    // ones (like /tmp or ~/.config) are only required to be directories.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        struct stat info {};
        if (::stat(parent.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Fail(ERROR_PATH_NOT_FOUND);
            continue;
        }
        if (!MakeOrCheckDirectory(parent, false))
            return false;
    }
    return MakeOrCheckDirectory(path, true);
}

std::optional<std::string> RuntimeDirectory() {
    std::string path;
    if (const auto runtime = AbsoluteEnv("XDG_RUNTIME_DIR"))
        path = *runtime + "/torvane";
    else
        path = "/tmp/torvane-" + std::to_string(::geteuid());
    if (!EnsurePrivateDirectory(path))
        return std::nullopt;
    return path;
}

std::optional<std::string> ConfigDirectory() {
    std::string path;
    if (const auto config = AbsoluteEnv("XDG_CONFIG_HOME")) {
        path = *config + "/torvane";
    } else {
        const std::string home = HomeDirectory();
        if (home.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::nullopt;
        }
        path = home + "/.config/torvane";
    }
    if (!EnsurePrivateDirectory(path))
        return std::nullopt;
    return path;
}

} // namespace platform
