/*
 * Reads whole files into memory and takes stamps that tell whether a file is still the same.
 * ReadRegularFile opens first and judges the open descriptor, so the file checked is the file
 * read. It takes a stamp before the first byte and another after the last, and hands one out only
 * if they agree. Outcomes come back as a result code, with errno where a system call failed, and
 * DescribeRefusal turns them into text.
 */
#include "vcl/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileStamp StampFrom(const struct stat& info) {
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    // Setting a file's modification time back still moves its change time, so such an edit alters
    // the stamp.
    stamp.changed = info.st_ctim;
    return stamp;
}

// Starts from an empty FileText, so a read that fails halfway returns none of the bytes gathered
// so far.
FileText Failure(FileReadResult result, int error) {
    FileText read;
    read.result = result;
    read.error = error;
    return read;
}

// Closes the file on every way out of the reader. Copying is deleted because two owners would
// close the same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

FileText ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // O_NOCTTY keeps a terminal named by path from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return Failure(errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Failure(FileReadResult::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return Failure(FileReadResult::NotRegular, 0);
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxBytes)
        return Failure(FileReadResult::TooLarge, 0);
    FileText read;
    read.stamp = StampFrom(info);
    read.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        // A read may return less than asked for, so only 0 means the end; one interrupted by a
        // signal is tried again.
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure(FileReadResult::Failed, errno);
        if (n == 0)
            break;
        // The file may grow while it is read: the bound holds all the same.
        if (read.text.size() + static_cast<std::size_t>(n) > maxBytes)
            return Failure(FileReadResult::TooLarge, 0);
        read.text.append(buffer, static_cast<std::size_t>(n));
    }
    // A file changed while it was read carries no stamp a cache could trust.
    struct stat after {};
    // The text is still returned with Ok; only the stamp is reset.
    if (::fstat(fd.get(), &after) != 0 || !(StampFrom(after) == read.stamp))
        read.stamp = FileStamp{};
    read.result = FileReadResult::Ok;
    return read;
}

bool StampOf(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    stamp = StampFrom(info);
    return true;
}

std::string DescribeRefusal(const std::string& path, const FileText& read, std::size_t maxBytes) {
    switch (read.result) {
    case FileReadResult::NotRegular:
        return path + ": not a regular file";
    case FileReadResult::TooLarge:
        return path + ": larger than " + std::to_string(maxBytes) + " bytes";
    // Listed without a default so that a compiler can warn when a new result is not handled.
    case FileReadResult::Ok:
    case FileReadResult::Missing:
    case FileReadResult::Failed:
        break;
    }
    return path + ": " + std::strerror(read.error);
}

} // namespace vcl
