#pragma once
// Tells which entries of one folder changed since it last asked, through the
// kernel's change notices (inotify), so that a change by any process is seen
// without listing the folder again. The notices of a change are queued
// before the changing call returns, so a change made before Take is in it.

#include <string>
#include <vector>

namespace vantorsim {

class FolderWatch {
public:
    // Watches folder; inactive when the kernel gives no watch (no folder, or
    // its limit of watches reached).
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Active() const { return fd_ >= 0; }

    struct Changes {
        std::vector<std::string> names; // entries created, written, moved, removed or chmodded
        bool lost = false;              // the watch lost track (notices dropped, folder gone or
                                        // its mode changed): list again
    };
    // The changes noticed since the last call; lost once the watch is inactive.
    Changes Take();

private:
    void Close();
    int fd_ = -1;
};

} // namespace vantorsim
