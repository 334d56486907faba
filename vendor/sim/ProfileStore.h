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
// listed and reads with empty secrets.

#include "vendor/include/VantorWLTypes.h"
#include "vendor/sim/ProfileFile.h"
#include "vendor/sim/ProfileIndex.h"

#include <optional>
#include <string>
#include <utility>

namespace vantorsim {

class ProfileStore {
public:
    explicit ProfileStore(ProfileIndex::Notices notices = ProfileIndex::Notices::Use,
                          ProfileIndex::Clock clock = &ProfileIndex::SystemNow)
        : index_(reader_, notices, std::move(clock)) {}

    // root: the profile root given by the program (any text).
    bool SetRoot(const std::string& dataDir, const std::string& root);

    bool Get(const std::string& name, WLProfile& profile);
    bool Set(const std::string& name, const WLProfile& profile);
    bool Delete(const std::string& name);
    // The name of the index-th profile (from 0) in storing order.
    std::optional<std::string> NameAt(int index);

    // Profile files opened so far, by listing and reading alike.
    std::uint64_t FilesOpened() const { return reader_.Opened(); }

private:
    std::string FileOf(const std::string& name) const;

    std::string folder_; // empty until a root is set
    ProfileFileReader reader_;
    ProfileIndex index_;
};

} // namespace vantorsim
