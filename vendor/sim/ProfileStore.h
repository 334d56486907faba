#pragma once
// The library's store of named profiles. Each profile is one file of mode
// 0600 under "<data folder>/profiles/<root>/", both the root and the profile
// named by a SHA-256 digest in hexadecimal digits (of the root, and of the
// profile name with the letters a to z in upper case), so no name ever
// becomes a path and names that differ only in the case of those letters
// are the same profile. The file holds the name as given and the whole
// 3976-byte record, its secret fields only in the per-user protected form
// (ProfileSecrets); profiles are listed in the order they were first stored.
//
// Listing keeps an index of the names (ProfileIndex), so that naming every
// profile by its position reads each file about once, while a change by
// another process between calls is still seen. A file that is no profile is
// logged, kept and not listed; one whose sealed secrets are damaged is
// listed and reads with empty secrets. A listing tells whether it read the
// store completely; while it cannot, a new profile is not stored, since its
// place after every other is unknown (a profile already stored keeps its
// own place when replaced).
//
// The way to the folder is looked at on every use: the data folder and
// "profiles" may each be a link to a directory of this user (data kept on
// another disk); the root's own folder must be the directory itself. Any
// other way (a file, a link to nothing or to another user's folder, a folder
// that cannot be entered) is a store that cannot be read completely: nothing
// is listed from it or stored into it, and no other folder stands in for it.
// Only a "profiles" folder, or a root's folder inside it, that is not there
// at all is an empty store.

#include "vendor/include/VantorWLTypes.h"
#include "vendor/sim/ProfileFile.h"
#include "vendor/sim/ProfileIndex.h"

#include <optional>
#include <string>
#include <utility>

namespace vantorsim {

class ProfileStore {
public:
    explicit ProfileStore(ProfileIndex::Options options = {})
        : index_(reader_, Reached(std::move(options))) {}
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // root: the profile root given by the program (any text); dataDir: the
    // data folder (empty: there is none). False (logged) when the way to the
    // root's folder cannot be used; the store then stays on that root, read
    // as incomplete until the way can be used.
    bool SetRoot(const std::string& dataDir, const std::string& root);

    bool Get(const std::string& name, WLProfile& profile);
    bool Set(const std::string& name, const WLProfile& profile);
    bool Delete(const std::string& name);
    // The name of the index-th profile (from 0) in storing order; nothing
    // past the last one listed.
    std::optional<std::string> NameAt(int index);
    // Whether the last NameAt read the whole store: false when the folder
    // could not be listed or an entry named like a profile did not read.
    bool ReadCompletely() const { return index_.Complete(); }

    // Profile files opened so far, by listing and reading alike.
    std::uint64_t FilesOpened() const { return reader_.Opened(); }
    // Passes over the folder's entries so far.
    std::uint64_t FolderListings() const { return index_.Listings(); }

private:
    enum class Way { Usable, Missing, Refused };
    // Walks from the data folder to the root's folder; with make, the
    // folders below the data folder are made when missing.
    Way Walk(bool make, std::string& why) const;
    // The index's lister, listing only a folder reached the right way.
    ProfileIndex::Options Reached(ProfileIndex::Options options);
    std::string FileOf(const std::string& name) const;

    std::string dataDir_;
    std::string profiles_; // <data folder>/profiles
    std::string folder_;   // the root's folder; empty until a root is set
    std::string refusal_;  // why the way was last refused, logged once
    ProfileFileReader reader_;
    ProfileIndex index_;
};

} // namespace vantorsim
