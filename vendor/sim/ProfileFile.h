#pragma once
// The form of one stored profile file: magic, 64-bit sequence (the storing
// order), 32-bit name length, the name, the whole record with its secret
// fields cleared, then the secret fields sealed (ProfileSecrets). A file of
// an earlier build holds the whole record in clear and nothing after it.
//
// The head (magic, sequence, name and the room for the record) is all that
// listing needs; only reading a profile opens its secrets. A head that does
// not read makes the file no profile; a damaged sealed list only loses the
// secrets.
//
// Anything may lie in the folder under a profile's name. Only a regular file
// is ever opened (never through a link, never waiting on a FIFO or device),
// and no read goes beyond fixed bounds: a name is never longer than the
// record's name field, a file never larger than a profile can be.

#include "vendor/include/VantorWLTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vantorsim {

// A profile's file is named by its digest followed by this suffix.
inline constexpr const char* kProfileSuffix = ".prf";

// The longest name a profile can have: the record's name field less its end.
inline constexpr std::size_t kMaxProfileName = sizeof(WLProfile::ProfileName) - 1;
static_assert(kMaxProfileName == 64);

struct ProfileHead {
    std::uint64_t sequence = 0;
    std::string name;
};

// What reading a head came to.
enum class HeadOutcome {
    Read,
    Missing,    // no entry of that name
    NotRegular, // a directory, link, FIFO, socket or device: never opened
    Unreadable, // a regular file that cannot be opened or read (permissions, I/O)
    Damaged,    // a regular file whose content is no profile head
};

struct HeadRead {
    HeadOutcome outcome = HeadOutcome::Missing;
    ProfileHead head; // when Read
    std::string why;  // otherwise: what is wrong, for the log
};

struct StoredProfile {
    ProfileHead head;
    WLProfile profile{};
};

// The file of a profile, sealed; nothing when a secret cannot be protected.
std::optional<std::string> EncodeProfile(std::uint64_t sequence, const std::string& name,
                                         const WLProfile& profile);

// Reads profile files and counts the files it opens.
class ProfileFileReader {
public:
    // The head alone (no more than the head and the name are read).
    HeadRead ReadHead(const std::string& path);
    // The whole profile with its secrets opened. A sealed list that is
    // damaged reads as empty secrets and is logged; a secret that does not
    // open reads as empty (ProfileSecrets::Open). Nothing, with why, when the
    // head does not read.
    std::optional<StoredProfile> Read(const std::string& path, std::string& why);

    // Files opened so far.
    std::uint64_t Opened() const { return opened_; }

private:
    std::uint64_t opened_ = 0;
};

// The last part of a path: the file's name, which is a digest and so safe to
// log where a profile's name (any bytes) is not.
std::string LeafOf(const std::string& path);

} // namespace vantorsim
