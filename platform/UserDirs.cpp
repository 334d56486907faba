/*
 * Checks names before they become file names and hands out the per-user folders. Both folder
 * functions get a path from platform::folders and pass it through EnsurePrivateDirectory on each
 * call, so a path is returned only once its folder is in place. Failures arrive there as errno
 * values and leave as the last error.
 */
#include "platform/UserDirs.h"

#include "platform/PrivateFolders.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"

namespace platform {

ObjectNameFault CheckObjectName(const std::string& name) {
    if (name.empty())
        return ObjectNameFault::Empty;
    if (name[0] == '.' || name.find("..") != std::string::npos)
        return ObjectNameFault::Characters;
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return ObjectNameFault::Characters;
    }
    return name.size() > kMaxObjectNameLength ? ObjectNameFault::TooLong : ObjectNameFault::None;
}

bool IsValidObjectName(const std::string& name) {
    return CheckObjectName(name) == ObjectNameFault::None;
}

bool EnsurePrivateDirectory(const std::string& path) {
    if (const int error = folders::MakePrivateDirectory(path); error != 0) {
        SetLastError(ErrorFromErrno(error));
        return false;
    }
    return true;
}

std::optional<std::string> RuntimeDirectory() {
    const std::string path = folders::RuntimeDirectoryPath();
    if (!EnsurePrivateDirectory(path))
        return std::nullopt;
    return path;
}

std::optional<std::string> ConfigDirectory() {
    const std::string path = folders::ConfigDirectoryPath();
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (!EnsurePrivateDirectory(path))
        return std::nullopt;
    return path;
}

} // namespace platform
