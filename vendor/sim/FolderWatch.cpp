#include "vendor/sim/FolderWatch.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace vantorsim {

namespace {

// Every change that adds, replaces, rewrites or removes an entry, or changes
// whether it can be read (its mode or owner). Plain writes are seen when the
// writer closes the file.
constexpr std::uint32_t kEntryChanges =
    IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ATTRIB;
// The folder itself went away, or notices were dropped.
constexpr std::uint32_t kTrackLost =
    IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW;

} // namespace

FolderWatch::FolderWatch(const std::string& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(),
                                        kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                            IN_DONT_FOLLOW) < 0) {
        Close();
    }
}

FolderWatch::~FolderWatch() {
    Close();
}

void FolderWatch::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderWatch::Changes FolderWatch::Take() {
    Changes changes;
    if (fd_ < 0) {
        changes.lost = true;
        return changes;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN) {
                changes.lost = true; // a watch that cannot be read is no watch
                Close();
            }
            return changes;
        }
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(n);) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += sizeof event + event.len;
            // A change of the folder's own mode may keep the folder from
            // being listed, or let it be listed again.
            if ((event.mask & kTrackLost) || event.len == 0) {
                changes.lost = true;
            } else {
                changes.names.emplace_back(name, ::strnlen(name, event.len));
            }
        }
        if (changes.lost) {
            // Whatever else is queued no longer matters: the caller lists
            // the folder again under a new watch.
            Close();
            return changes;
        }
    }
}

} // namespace vantorsim
