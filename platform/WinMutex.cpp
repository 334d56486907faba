/*
 * Builds named locks from flock() on files in the runtime folder. CreateMutex opens the file,
 * tries the lock without waiting and puts descriptor and outcome into an InstanceMutex behind a
 * handle; ReleaseMutex finds that object again and unlocks it. IsMutexHeld takes no lock: it
 * compares the file's device and inode with the kernel's list of locks.
 */
#include "platform/WinMutex.h"

#include "platform/HandleTable.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Owns the descriptor for as long as the object lives. A handle that did not get the lock at
// creation never gets it later, because nothing sets held_ back to true.
class InstanceMutex : public platform::detail::KernelObject {
public:
    InstanceMutex(int fd, bool held) : fd_(fd), held_(held) {}
    ~InstanceMutex() override { ::close(fd_); }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    bool Release() {
        std::lock_guard lock(mutex_);
        if (!held_)
            return false;
        ::flock(fd_, LOCK_UN);
        held_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    const int fd_;
    bool held_;
};

} // namespace

HANDLE CreateMutex(void* /*attributes*/, BOOL /*initialOwner*/, const char* name) {
    if (name == nullptr || !platform::IsValidObjectName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    const auto directory = platform::RuntimeDirectory();
    if (!directory)
        return nullptr; // last error set by the folder check
    const std::string path = *directory + "/" + name + ".lock";
    // O_NOFOLLOW makes the open fail when the file name is a symbolic link. O_CLOEXEC keeps a
    // program started by exec from inheriting the descriptor, which would keep the lock alive
    // after this process has closed it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return nullptr;
    }
    struct stat info {};
    // The checks use the open descriptor and not the path, so the file examined is the same one
    // that gets locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // flock() locks belong to the open file description, so a second open
    // in this same process conflicts just like another process does.
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EWOULDBLOCK) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        SetLastError(platform::ErrorFromErrno(error));
        return nullptr;
    }
    const bool held = result == 0;
    HANDLE handle = platform::detail::RegisterObject(std::make_shared<InstanceMutex>(fd, held));
    SetLastError(held ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    const auto object = platform::detail::LookupAs<InstanceMutex>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

namespace platform {

bool IsMutexHeld(const std::string& name) {
    if (!IsValidObjectName(name))
        return false;
    const auto directory = RuntimeDirectory();
    struct stat info {};
    if (!directory || ::lstat((*directory + "/" + name + ".lock").c_str(), &info) != 0)
        return false;
    // The kernel lists every flock() lock as "<n>: FLOCK ADVISORY WRITE <pid>
    // <major>:<minor>:<inode> 0 EOF", the device numbers in hexadecimal.
    char device[64];
    // Device 8:1 with inode 1234 becomes "08:01:1234", which must match the kernel's field
    // character for character.
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(info.st_dev),
                  ::minor(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind == "->")
            continue; // a waiter, listed under the lock it waits for
        fields >> mode >> access >> pid >> file;
        if (kind == "FLOCK" && file == device)
            return true;
    }
    return false;
}

} // namespace platform
