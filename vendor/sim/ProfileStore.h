#pragma once
// The library's store of named profiles. Each profile is one file of mode
// 0600 under "<data folder>/profiles/<root>/", both the root and the profile
// named by a SHA-256 digest in hexadecimal digits (of the root, and of the
// profile name with the letters a to z in upper case), so no name ever
// becomes a path and names that differ only in the case of those letters
// are the same profile. The file holds the name as given and the whole
// 3976-byte record, its secret fields only in the per-user protected form
// (ProfileSecrets); profiles are listed in the order they were first stored.

#include "vendor/include/VantorWLTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace vantorsim {

class ProfileStore {
public:
    // root: the profile root given by the program (any text).
    bool SetRoot(const std::string& dataDir, const std::string& root);

    bool Get(const std::string& name, WLProfile& profile) const;
    bool Set(const std::string& name, const WLProfile& profile);
    bool Delete(const std::string& name);
    // The name of the index-th profile (from 0) in storing order.
    std::optional<std::string> NameAt(int index) const;

private:
    struct Entry {
        std::uint64_t sequence;
        std::string name;
        WLProfile profile;
    };
    std::string FileOf(const std::string& name) const;
    // Skip leaves the secret fields empty: listing and ordering never unseal.
    enum class Secrets { Open, Skip };
    std::optional<Entry> Read(const std::string& file, Secrets secrets) const;
    std::vector<Entry> ReadAll() const;

    std::string folder_; // empty until a root is set
};

} // namespace vantorsim
