#include "vendor/sim/ProfileIndex.h"

#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace vantorsim {

namespace {

constexpr std::size_t kDigits = 64;

// Only "<64 hexadecimal digits>.prf" is a profile: temporary files of a
// store on their way in, and anything else, are not.
bool IsProfileFile(const std::string& name) {
    return name.size() == kDigits + 4 && name.compare(kDigits, 4, kProfileSuffix) == 0 &&
           IsHexDigits(std::string_view(name).substr(0, kDigits));
}

// How long a folder stamp must stand before any later change is sure to give
// it another one. File systems take times from the kernel's coarse clock, a
// few milliseconds a tick; some keep whole seconds (two on the oldest), which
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
    return device == o.device && inode == o.inode && mode == o.mode &&
           SameTime(modified, o.modified) && SameTime(changed, o.changed) && size == o.size &&
           links == o.links;
}

timespec ProfileIndex::SystemNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::int64_t ProfileIndex::SystemElapsed() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanoseconds(now);
}

std::optional<std::vector<std::string>> ProfileIndex::ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno == ENOENT) {
            return names;
        }
        return std::nullopt;
    }
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            break;
        }
        if (IsProfileFile(d->d_name)) {
            names.emplace_back(d->d_name);
        }
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    if (!whole) {
        return std::nullopt;
    }
    return names;
}

void ProfileIndex::Reset(const std::string& folder) {
    folder_ = folder;
    watch_.reset();
    entries_.clear();
    damaged_.clear();
    listed_ = false;
    listedWhole_ = false;
    haveStamp_ = false;
    settled_ = false;
    unlistedLogged_ = false;
}

std::optional<ProfileIndex::Stamp> ProfileIndex::StampOf(const std::string& path, Follow follow) {
    struct stat st {};
    if ((follow == Follow::Links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        return std::nullopt;
    }
    return Stamp{st.st_dev, st.st_ino, st.st_mode, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink};
}

bool ProfileIndex::Settled(std::int64_t elapsedNow, const timespec& wallNow) const {
    const bool coarse = stamp_.modified.tv_nsec == 0 && stamp_.changed.tv_nsec == 0;
    const std::int64_t settle = coarse ? kSettleCoarse : kSettleFine;
    // Old by the wall clock; meaningless when the folder's time lies ahead
    // of it, and then the steady clock tells how long the stamp has stood.
    const std::int64_t newest = std::max(Nanoseconds(stamp_.modified), Nanoseconds(stamp_.changed));
    return Nanoseconds(wallNow) - newest >= settle || elapsedNow - stampSeenAt_ >= settle;
}

bool ProfileIndex::FolderMoved(const std::optional<Stamp>& now) const {
    // The watch follows the folder it was given wherever it is renamed to;
    // the path may name another folder by now.
    return !now || !haveStamp_ || now->device != stamp_.device || now->inode != stamp_.inode;
}

const std::vector<ProfileIndex::Entry>& ProfileIndex::Current() {
    if (folder_.empty()) {
        return entries_;
    }
    if (!listed_ || !watch_) {
        List(); // without notices a pass over the stamps: opens only what changed
        return entries_;
    }
    if (FolderMoved(StampOf(folder_, Follow::Links))) {
        List();
        return entries_;
    }
    const FolderWatch::Changes changes = watch_->Take();
    if (changes.lost) {
        List();
    } else if (!changes.names.empty()) {
        Reread(changes.names);
    }
    return entries_;
}

const ProfileIndex::Entry* ProfileIndex::At(std::size_t index) {
    if (folder_.empty()) {
        return nullptr;
    }
    if (index == 0 || !listed_ || watch_) {
        Current();
    } else {
        const auto stamp = StampOf(folder_, Follow::Links);
        // Settled only after a whole listing that left a stamp.
        if (!stamp || !settled_ || !(*stamp == stamp_)) {
            List();
        } else if (index < entries_.size()) {
            // The folder is as it was: only a rewrite in place of this file
            // can have changed what is named here.
            const Entry& entry = entries_[index];
            const auto now = StampOf(folder_ + "/" + entry.file, Follow::None);
            if (!now || !(*now == entry.stamp)) {
                Reread({entry.file});
            }
        }
    }
    return index < entries_.size() ? &entries_[index] : nullptr;
}

std::optional<std::uint64_t> ProfileIndex::NextSequence(const std::string& replacing) {
    const auto& entries = Current();
    const bool othersRead =
        damaged_.empty() || (damaged_.size() == 1 && damaged_.begin()->first == replacing);
    if (!listedWhole_ || !othersRead) {
        return std::nullopt;
    }
    return entries.empty() ? 0 : entries.back().head.sequence + 1;
}

void ProfileIndex::List() {
    listed_ = true;
    ++listings_;
    // The watch first: a change made while the folder is listed is noticed.
    watch_.reset();
    if (options_.notices == Notices::Use) {
        watch_ = std::make_unique<FolderWatch>(folder_);
        if (!watch_->Active()) {
            watch_.reset();
        }
    }
    // Then the time, then the folder's stamp, then the listing, so that a
    // change after the stamp was taken gives the folder another one.
    const timespec wallNow = options_.clock.wall();
    const std::int64_t elapsedNow = options_.clock.elapsed();
    const auto stamp = StampOf(folder_, Follow::Links);
    if (!stamp) {
        haveStamp_ = false;
    } else if (!haveStamp_ || !(*stamp == stamp_)) {
        stamp_ = *stamp;
        haveStamp_ = true;
        stampSeenAt_ = elapsedNow;
    }
    const auto names = options_.lister(folder_);
    listedWhole_ = names.has_value();
    settled_ = haveStamp_ && listedWhole_ && Settled(elapsedNow, wallNow);
    if (!listedWhole_) {
        if (!unlistedLogged_) {
            SimLog("profile folder cannot be listed: the store is not read completely");
            unlistedLogged_ = true;
        }
        watch_.reset();
        entries_.clear();
        damaged_.clear();
        return;
    }

    unlistedLogged_ = false;
    // Heads read before are kept while their file's stamp stands.
    std::unordered_map<std::string, Entry> known;
    for (Entry& e : entries_) {
        known.emplace(e.file, std::move(e));
    }
    entries_.clear();
    std::set<std::string> present;
    for (const std::string& file : *names) {
        present.insert(file);
        const auto fileStamp = StampOf(folder_ + "/" + file, Follow::None);
        if (!fileStamp) {
            damaged_.erase(file); // removed meanwhile
            continue;
        }
        const auto was = known.find(file);
        if (was != known.end() && was->second.stamp == *fileStamp) {
            entries_.push_back(std::move(was->second));
            continue;
        }
        Entry e;
        if (ReadEntry(file, *fileStamp, e)) {
            entries_.push_back(std::move(e));
        }
    }
    std::erase_if(damaged_, [&](const auto& d) { return present.count(d.first) == 0; });
    std::sort(entries_.begin(), entries_.end(), Before);
}

void ProfileIndex::Reread(const std::vector<std::string>& files) {
    const std::set<std::string> changed(files.begin(), files.end());
    std::erase_if(entries_, [&](const Entry& e) { return changed.count(e.file) != 0; });
    for (const std::string& file : changed) {
        if (!IsProfileFile(file)) {
            continue;
        }
        const auto stamp = StampOf(folder_ + "/" + file, Follow::None);
        Entry e;
        if (!stamp) {
            damaged_.erase(file);
        } else if (ReadEntry(file, *stamp, e)) {
            entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, Before),
                            std::move(e));
        }
    }
}

bool ProfileIndex::ReadEntry(const std::string& file, const Stamp& stamp, Entry& entry) {
    const auto known = damaged_.find(file);
    if (known != damaged_.end() && known->second.stamp == stamp) {
        return false; // as damaged as when it was logged
    }
    HeadRead read = reader_.ReadHead(folder_ + "/" + file);
    if (read.outcome == HeadOutcome::Missing) {
        damaged_.erase(file); // removed meanwhile
        return false;
    }
    if (read.outcome != HeadOutcome::Read) {
        // Never removed: the user may still mend or keep it.
        damaged_[file] = Damaged{stamp};
        SimLog("profile file %s not listed: %s; the file is kept", file.c_str(), read.why.c_str());
        return false;
    }
    damaged_.erase(file);
    entry.head = std::move(read.head);
    entry.file = file;
    entry.stamp = stamp;
    return true;
}

} // namespace vantorsim
