#pragma once
// Reading a small text file whole without trusting what the name points to.
//
// Only a regular file is read, and only up to a size bound: a FIFO would
// block the reader for ever and a character device such as /dev/zero never
// ends. The file is opened without blocking, so naming a FIFO costs nothing,
// and checked on the open descriptor, so a link followed to something else is
// judged by what it reaches.

#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>

namespace vcl {

// What says that a file is still the one read before: a rewrite renames a
// new file in (a new identity), and an edit in place changes size or times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

enum class FileReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

struct FileText {
    FileReadResult result = FileReadResult::Failed;
    std::string text;
    FileStamp stamp;
    int error = 0; // errno for Failed
};

// Reads the file whole when it is a regular file of at most maxBytes.
FileText ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The stamp of what path names now (following links); false, with errno
// set, when it cannot be taken.
bool StampOf(const std::string& path, FileStamp& stamp);

// One line that says why a file was not read, shaped as the system's errors
// are: "<path>: not a regular file", "<path>: No such file or directory".
std::string DescribeRefusal(const std::string& path, const FileText& read, std::size_t maxBytes);

} // namespace vcl
