#include "vendor/sim/ProfileIndex.h"

#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace vantorsim {

namespace {

constexpr std::size_t kDigits = 64;

// Only "<64 hexadecimal digits>.prf" is a profile: temporary files of a
// store on their way in, and anything else, are not.
bool IsProfileFile(const std::string& name) {
    return name.size() == kDigits + 4 && name.compare(kDigits, 4, kProfileSuffix) == 0 &&
           IsHexDigits(std::string_view(name).substr(0, kDigits));
}

// How old a folder stamp must be before any later change is sure to give it
// another one. File systems take times from the kernel's coarse clock, a few
// milliseconds a tick; some keep whole seconds (two on the oldest), which
// shows as times without nanoseconds.
constexpr std::int64_t kSettleFine = 100'000'000;
constexpr std::int64_t kSettleCoarse = 3'000'000'000;

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const ProfileIndex::Entry& a, const ProfileIndex::Entry& b) {
    return a.head.sequence != b.head.sequence ? a.head.sequence < b.head.sequence
                                              : a.head.name < b.head.name;
}

} // namespace

bool ProfileIndex::Stamp::operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && SameTime(modified, o.modified) &&
           SameTime(changed, o.changed) && size == o.size && links == o.links;
}

void ProfileIndex::Reset(const std::string& folder) {
    folder_ = folder;
    watch_.reset();
    entries_.clear();
    damaged_.clear();
    listed_ = false;
    settled_ = false;
}

std::optional<ProfileIndex::Stamp> ProfileIndex::StampOf(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink};
}

timespec ProfileIndex::SystemNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool ProfileIndex::Settled(const Stamp& stamp, const timespec& listedAt) const {
    const std::int64_t newest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    const bool coarse = stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0;
    return Nanoseconds(listedAt) - newest >= (coarse ? kSettleCoarse : kSettleFine);
}

const std::vector<ProfileIndex::Entry>& ProfileIndex::Current() {
    if (folder_.empty()) {
        return entries_;
    }
    if (!listed_) {
        List();
    } else if (watch_) {
        const FolderWatch::Changes changes = watch_->Take();
        if (changes.lost) {
            List();
        } else if (!changes.names.empty()) {
            Reread(changes.names);
        }
    } else {
        const auto stamp = StampOf(folder_);
        if (!settled_ || !stamp || !(*stamp == stamp_)) {
            List();
        }
    }
    return entries_;
}

std::uint64_t ProfileIndex::NextSequence() {
    const auto& entries = Current();
    return entries.empty() ? 0 : entries.back().head.sequence + 1;
}

void ProfileIndex::List() {
    listed_ = true;
    // The watch first: a change made while the folder is listed is noticed.
    watch_.reset();
    if (notices_ == Notices::Use) {
        watch_ = std::make_unique<FolderWatch>(folder_);
        if (!watch_->Active()) {
            watch_.reset();
        }
    }
    // Without a watch: the time, then the stamp, then the listing, so that
    // a change after the stamp was taken gives the folder another one.
    const timespec now = clock_();
    const auto stamp = StampOf(folder_);
    stamp_ = stamp.value_or(Stamp{});
    settled_ = stamp && Settled(*stamp, now);

    entries_.clear();
    std::set<std::string> present;
    DIR* dir = ::opendir(folder_.c_str());
    if (dir) {
        while (const dirent* d = ::readdir(dir)) {
            const std::string file = d->d_name;
            if (!IsProfileFile(file)) {
                continue;
            }
            present.insert(file);
            Entry e;
            if (ReadEntry(file, e)) {
                entries_.push_back(std::move(e));
            }
        }
        ::closedir(dir);
    }
    std::erase_if(damaged_, [&](const auto& d) { return present.count(d.first) == 0; });
    std::sort(entries_.begin(), entries_.end(), Before);
}

void ProfileIndex::Reread(const std::vector<std::string>& files) {
    const std::set<std::string> changed(files.begin(), files.end());
    std::erase_if(entries_, [&](const Entry& e) { return changed.count(e.file) != 0; });
    for (const std::string& file : changed) {
        Entry e;
        if (IsProfileFile(file) && ReadEntry(file, e)) {
            entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, Before),
                            std::move(e));
        }
    }
}

bool ProfileIndex::ReadEntry(const std::string& file, Entry& entry) {
    const std::string path = folder_ + "/" + file;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        damaged_.erase(file); // gone: nothing to list
        return false;
    }
    const auto known = damaged_.find(file);
    if (known != damaged_.end() && known->second.inode == st.st_ino &&
        known->second.size == st.st_size && SameTime(known->second.modified, st.st_mtim)) {
        return false; // as damaged as when it was logged
    }
    std::string why;
    auto head = reader_.ReadHead(path, why);
    if (!head && why == "missing") {
        return false; // removed meanwhile
    }
    if (!head) {
        // Never removed: the user may still mend or keep it.
        damaged_[file] = Damaged{st.st_ino, st.st_size, st.st_mtim};
        SimLog("profile file %s not listed: %s; the file is kept", file.c_str(), why.c_str());
        return false;
    }
    damaged_.erase(file);
    entry.head = std::move(*head);
    entry.file = file;
    return true;
}

} // namespace vantorsim
