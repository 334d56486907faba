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
        : index_(reader_, std::move(options)) {}

    // root: the profile root given by the program (any text).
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
    std::string FileOf(const std::string& name) const;

    std::string folder_; // empty until a root is set
    ProfileFileReader reader_;
    ProfileIndex index_;
};

} // namespace vantorsim
