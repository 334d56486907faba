#include "vendor/sim/ProfileIndex.h"

#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace vantorsim {

namespace {

constexpr const char* kSuffix = ".prf";
constexpr std::size_t kDigits = 64;

// Only "<64 hexadecimal digits>.prf" is a profile: temporary files of a
// store on their way in, and anything else, are not.
bool IsProfileFile(const std::string& name) {
    return name.size() == kDigits + 4 && name.compare(kDigits, 4, kSuffix) == 0 &&
           std::all_of(name.begin(), name.begin() + kDigits, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

// How old a folder stamp must be before any later change is sure to give it
// another one: file systems take times from the kernel's coarse clock, some
// keep whole seconds only (two on the oldest).
constexpr std::int64_t kSettleNanoseconds = 3'000'000'000;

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

bool ProfileIndex::Settled(const Stamp& stamp, const timespec& listedAt) const {
    const std::int64_t newest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return Nanoseconds(listedAt) - newest >= kSettleNanoseconds;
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
        struct stat st {};
        if (!settled_ || ::stat(folder_.c_str(), &st) != 0 ||
            !(Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink} ==
              stamp_)) {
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
    // Without a watch: the time, then the stamp, then the listing, so a
    // change after the listing gives the folder a stamp unlike this one.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    settled_ = false;
    if (::stat(folder_.c_str(), &st) == 0) {
        stamp_ = Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink};
        settled_ = Settled(stamp_, now);
    }

    // Files known by name and inode are not read again when only the stamp
    // tells of changes; after lost notices every file is read.
    std::map<std::string, Entry> known;
    if (!watch_) {
        for (Entry& e : entries_) {
            known.emplace(e.file, std::move(e));
        }
    }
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
            const auto found = known.find(file);
            if (found != known.end() && found->second.inode == d->d_ino) {
                entries_.push_back(std::move(found->second));
                continue;
            }
            Entry e;
            if (ReadEntry(file, e)) {
                e.inode = d->d_ino;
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
