/*
 * Works out the program's runtime and configuration folders and creates private directories. The
 * path functions only build names from the environment or the user's id and touch no folder;
 * MakePrivateDirectory does the creating and returns 0 or an errno value.
 */
#include "platform/PrivateFolders.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::folders {
namespace {

// Creates one level with mode 0700 unless it exists; then checks it.
int MakeOrCheckDirectory(const std::string& path, bool mustBePrivate) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    // lstat does not follow links, so a symbolic link at this name is refused with EACCES. An
    // existing directory passes mkdir through EEXIST and is judged here.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return EACCES;
    if (!mustBePrivate)
        return 0;
    if (info.st_uid != ::geteuid())
        return EACCES;
    // Our own directory with wider rights is tightened, not refused: 0755 & 077 is 055, so it
    // becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return errno;
    return 0;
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

int MakePrivateDirectory(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return ENOTDIR;
    // Intermediate levels that are missing are made private too; existing
    // ones (like /tmp or ~/.config) are only required to be directories.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        struct stat info {};
        // For "/a/b/c" this loop visits "/a" and "/a/b". stat follows links, so an existing parent
        // may be a link to a directory.
        if (::stat(parent.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
            continue;
        }
        if (const int error = MakeOrCheckDirectory(parent, false); error != 0)
            return error;
    }
    return MakeOrCheckDirectory(path, true);
}

std::string RuntimeDirectoryPath() {
    if (const auto runtime = AbsoluteEnv("XDG_RUNTIME_DIR"))
        return *runtime + "/torvane";
    return "/tmp/torvane-" + std::to_string(::geteuid());
}

std::string ConfigDirectoryPath() {
    if (const auto config = AbsoluteEnv("XDG_CONFIG_HOME"))
        return *config + "/torvane";
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config/torvane";
}

} // namespace platform::folders
