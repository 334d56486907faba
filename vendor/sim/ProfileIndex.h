#pragma once
// The names of the stored profiles in storing order, kept between calls and
// brought up to date with the profile folder before each use, so that
// listing n profiles reads each file once rather than every file per name.
//
// Another process may add, replace, rewrite or remove profiles at any time,
// and the folder itself may be swapped for another (a restore renaming the
// data folder). Each refresh looks at the folder's path afresh, so a folder
// found under it that is not the one last listed is listed anew. With the
// kernel's change notices (FolderWatch) only the files named in them are read
// again. Without them each listing compares every file's own stamp with the
// one its head was read at, so a file rewritten in place is read again and an
// unchanged one is not opened; between listings the folder's stamp decides,
// together with the stamp of the one file about to be named. A folder stamp
// is trusted once it is old enough that a later change cannot share its
// clock tick: old by the wall clock, or seen unchanged for that long by the
// steady clock, so a folder time ahead of the clock settles all the same.
//
// A listing is whole when the folder could be listed and every entry named
// like a profile read as one; otherwise the store could not be read
// completely, and where a new profile would go is unknown.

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
    enum class Notices { Use, Ignore }; // Ignore: the stamps alone (for tests)

    static timespec SystemNow();         // the wall clock
    static std::int64_t SystemElapsed(); // a steady clock, in nanoseconds
    struct Clock {
        std::function<timespec()> wall = &SystemNow; // compared with the folder's times
        std::function<std::int64_t()> elapsed = &SystemElapsed;
    };

    // The names in a folder; nothing when it cannot be listed. A missing
    // folder lists as empty: it holds no profile.
    using Lister = std::function<std::optional<std::vector<std::string>>(const std::string&)>;
    static std::optional<std::vector<std::string>> ListFolder(const std::string& folder);

    struct Options {
        Notices notices = Notices::Use;
        Clock clock;
        Lister lister = &ListFolder;
    };

    ProfileIndex(ProfileFileReader& reader, Options options)
        : reader_(reader), options_(std::move(options)) {}

    // Starts over on another folder (empty: none).
    void Reset(const std::string& folder);

    // A file's identity and stamp.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        timespec modified{};
        timespec changed{};
        off_t size = 0;
        nlink_t links = 0;
        bool operator==(const Stamp& o) const;
    };
    struct Entry {
        ProfileHead head;
        std::string file; // the file's name in the folder
        Stamp stamp;      // the file's when its head was read
    };

    // The profiles in storing order as the folder holds them now, every
    // file's stamp looked at (the start of a listing, a store).
    const std::vector<Entry>& Current();
    // The index-th profile, brought up to date more cheaply: the folder's
    // stamp and that file's alone (naming the profiles one by one).
    const Entry* At(std::size_t index);
    // Whether the last refresh read the store completely.
    bool Complete() const { return listedWhole_ && damaged_.empty(); }

    // The sequence a newly stored profile takes, after every stored one;
    // nothing when the store cannot be read completely, as a profile that
    // did not read may lie after every listed one. The file about to be
    // replaced (a file name in the folder) does not count.
    std::optional<std::uint64_t> NextSequence(const std::string& replacing);

    // Folder listings so far (each a pass over its entries' stamps).
    std::uint64_t Listings() const { return listings_; }

private:
    // An entry named like a profile that did not read: logged once until
    // its stamp changes.
    struct Damaged {
        Stamp stamp;
    };

    enum class Follow { Links, None };
    static std::optional<Stamp> StampOf(const std::string& path, Follow follow);
    bool Settled(std::int64_t elapsedNow, const timespec& wallNow) const;
    void List();
    void Reread(const std::vector<std::string>& files);
    // Reads the head of file into entry; false (logged once) when it is no profile.
    bool ReadEntry(const std::string& file, const Stamp& stamp, Entry& entry);
    bool FolderMoved(const std::optional<Stamp>& now) const;

    ProfileFileReader& reader_;
    const Options options_;
    std::string folder_;
    std::unique_ptr<FolderWatch> watch_;
    std::vector<Entry> entries_;
    std::map<std::string, Damaged> damaged_;
    bool listed_ = false;
    bool listedWhole_ = false; // the folder could be listed
    Stamp stamp_;              // the folder's at the last listing
    bool haveStamp_ = false;
    std::int64_t stampSeenAt_ = 0; // when stamp_ was first seen (steady clock)
    bool settled_ = false;         // stamp_ would show any later change
    bool unlistedLogged_ = false;  // the folder's failure to list, until it lists
    std::uint64_t listings_ = 0;
};

} // namespace vantorsim
