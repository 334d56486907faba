#pragma once
// The names of the stored profiles in storing order, kept between calls and
// brought up to date with the profile folder before each use, so that
// listing n profiles reads each file once rather than every file per name.
//
// Another process may add, replace or remove profiles at any time. With the
// kernel's change notices (FolderWatch) only the files named in them are read
// again. Without them the folder's stamp decides: the folder is listed and
// read again when its stamp changed, or while it is too recent to tell a
// later change of the same clock tick apart (so for a bounded time after a
// change, not for a number of calls).

#include "vendor/sim/FolderWatch.h"
#include "vendor/sim/ProfileFile.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vantorsim {

class ProfileIndex {
public:
    enum class Notices { Use, Ignore }; // Ignore: the stamp alone (for tests)

    // The wall clock the folder's stamp is compared with (tests move it on).
    using Clock = std::function<timespec()>;
    static timespec SystemNow();

    ProfileIndex(ProfileFileReader& reader, Notices notices, Clock clock = &SystemNow)
        : reader_(reader), notices_(notices), clock_(std::move(clock)) {}

    // Starts over on another folder (empty: none).
    void Reset(const std::string& folder);

    struct Entry {
        ProfileHead head;
        std::string file; // the file's name in the folder
    };
    // The profiles in storing order, as the folder holds them now.
    const std::vector<Entry>& Current();

    // The sequence a newly stored profile takes: after every listed one.
    std::uint64_t NextSequence();

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        off_t size = 0;
        nlink_t links = 0;
        bool operator==(const Stamp& o) const;
    };
    // A file whose head did not read: logged once until it changes.
    struct Damaged {
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
    };

    static std::optional<Stamp> StampOf(const std::string& folder);
    bool Settled(const Stamp& stamp, const timespec& listedAt) const;
    void List();
    void Reread(const std::vector<std::string>& files);
    // Reads the head of file into entry; false (logged once) when it is no profile.
    bool ReadEntry(const std::string& file, Entry& entry);

    ProfileFileReader& reader_;
    const Notices notices_;
    const Clock clock_;
    std::string folder_;
    std::unique_ptr<FolderWatch> watch_;
    std::vector<Entry> entries_;
    std::map<std::string, Damaged> damaged_;
    bool listed_ = false;
    Stamp stamp_;          // the folder's when it was last listed (no watch)
    bool settled_ = false; // the stamp was old enough to show any later change
};

} // namespace vantorsim
