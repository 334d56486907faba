#include "vendor/sim/ProfileFile.h"

#include "vendor/sim/ProfileSecrets.h"
#include "vendor/sim/Simulator.h"
#include "vendor/sim/StateStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantorsim {

namespace {

constexpr char kPlainMagic[8] = {'V', 'W', 'L', 'P', 'R', 'F', '0', '1'};
constexpr char kMagic[8] = {'V', 'W', 'L', 'P', 'R', 'F', '0', '2'};
constexpr std::size_t kHead = sizeof kMagic + 8 + 4;
static_assert(kHead == 20);

// The fixed part of a head as it lies at the start of a file.
struct HeadFields {
    bool plain = false;
    std::uint64_t sequence = 0;
    std::uint32_t length = 0; // of the name that follows
};

// The largest file a profile can be: the head, the longest name, the record
// and its sealed secrets with ample room (each of the few fields sealed is a
// few hundred bytes).
constexpr std::uint64_t kMaxFile = kHead + kMaxProfileName + sizeof(WLProfile) + 65536;

// Checks the fixed part of a head against the file's size: the magic, a name
// no longer than a profile's, and room for the name and the whole record
// (exactly that for the plain form).
std::optional<HeadFields> ParseHead(std::string_view start, std::uint64_t fileSize,
                                    std::string& why) {
    if (start.size() < kHead || fileSize < kHead + sizeof(WLProfile)) {
        why = "too short for a profile";
        return std::nullopt;
    }
    HeadFields h;
    h.plain = std::memcmp(start.data(), kPlainMagic, sizeof kPlainMagic) == 0;
    if (!h.plain && std::memcmp(start.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a profile file";
        return std::nullopt;
    }
    std::memcpy(&h.sequence, start.data() + sizeof kMagic, sizeof h.sequence);
    std::memcpy(&h.length, start.data() + sizeof kMagic + 8, sizeof h.length);
    if (h.length > kMaxProfileName) {
        why = "name length longer than a profile name";
        return std::nullopt;
    }
    const std::uint64_t needed = kHead + std::uint64_t{h.length} + sizeof(WLProfile);
    if (fileSize < needed || (h.plain && fileSize != needed)) {
        why = "name length does not fit the file";
        return std::nullopt;
    }
    if (fileSize > kMaxFile) {
        why = "too large for a profile";
        return std::nullopt;
    }
    return h;
}

bool ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Opens path for reading when it is a regular file, and only then: the entry
// is looked at first and never opened otherwise (opening a device may act on
// it), and the open neither follows a link nor waits on a FIFO put there
// meanwhile.
FileDescriptor OpenRegular(const std::string& path, struct stat& st, HeadRead& result) {
    if (::lstat(path.c_str(), &st) != 0) {
        result.outcome = errno == ENOENT ? HeadOutcome::Missing : HeadOutcome::Unreadable;
        result.why =
            errno == ENOENT ? "missing" : std::string("cannot be read: ") + std::strerror(errno);
        return FileDescriptor(-1);
    }
    if (!S_ISREG(st.st_mode)) {
        result.outcome = HeadOutcome::NotRegular;
        result.why = "not a regular file";
        return FileDescriptor(-1);
    }
    const dev_t device = st.st_dev;
    const ino_t inode = st.st_ino;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.Get() < 0) {
        result.outcome = errno == ENOENT  ? HeadOutcome::Missing
                         : errno == ELOOP ? HeadOutcome::NotRegular
                                          : HeadOutcome::Unreadable;
        result.why =
            errno == ENOENT ? "missing" : std::string("cannot be read: ") + std::strerror(errno);
        return fd;
    }
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != device ||
        st.st_ino != inode) {
        result.outcome = HeadOutcome::NotRegular; // replaced between the look and the open
        result.why = "not a regular file";
        return FileDescriptor(-1);
    }
    return fd;
}

} // namespace

std::optional<std::string> EncodeProfile(std::uint64_t sequence, const std::string& name,
                                         const WLProfile& profile) {
    const auto sealed = ProfileSecrets::Seal(profile);
    if (!sealed) {
        return std::nullopt;
    }
    const WLProfile cleared = ProfileSecrets::Cleared(profile);
    std::string out(kMagic, sizeof kMagic);
    out.append(reinterpret_cast<const char*>(&sequence), sizeof sequence);
    const auto length = static_cast<std::uint32_t>(name.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out += name;
    out.append(reinterpret_cast<const char*>(&cleared), sizeof cleared);
    out += *sealed;
    return out;
}

HeadRead ProfileFileReader::ReadHead(const std::string& path) {
    ++opened_;
    HeadRead result;
    struct stat st {};
    const FileDescriptor fd = OpenRegular(path, st, result);
    if (fd.Get() < 0) {
        return result;
    }
    result.outcome = HeadOutcome::Damaged;
    char start[kHead];
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kHead) {
        result.why = "too short for a profile";
        return result;
    }
    if (!ReadAt(fd.Get(), start, kHead, 0)) {
        result.outcome = HeadOutcome::Unreadable;
        result.why = "cannot be read";
        return result;
    }
    const auto fields = ParseHead(std::string_view(start, kHead), size, result.why);
    if (!fields) {
        return result;
    }
    result.head.sequence = fields->sequence;
    result.head.name.resize(fields->length); // bounded by ParseHead
    if (!ReadAt(fd.Get(), result.head.name.data(), result.head.name.size(), kHead)) {
        result.outcome = HeadOutcome::Unreadable;
        result.why = "cannot be read";
        return result;
    }
    result.outcome = HeadOutcome::Read;
    return result;
}

std::optional<StoredProfile> ProfileFileReader::Read(const std::string& path, std::string& why) {
    ++opened_;
    HeadRead result;
    struct stat st {};
    const FileDescriptor fd = OpenRegular(path, st, result);
    if (fd.Get() < 0) {
        why = result.why;
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string text(std::min<std::uint64_t>(size, kMaxFile + 1), '\0');
    if (!ReadAt(fd.Get(), text.data(), text.size(), 0)) {
        why = "cannot be read";
        return std::nullopt;
    }
    const auto fields = ParseHead(text, size, why);
    if (!fields) {
        return std::nullopt;
    }
    StoredProfile stored;
    stored.head.sequence = fields->sequence;
    stored.head.name = text.substr(kHead, fields->length);
    std::memcpy(&stored.profile, text.data() + kHead + fields->length, sizeof(WLProfile));
    if (fields->plain) {
        return stored;
    }
    const std::string_view sealed =
        std::string_view(text).substr(kHead + fields->length + sizeof(WLProfile));
    std::string damage;
    if (!ProfileSecrets::Open(sealed, stored.profile, damage)) {
        // The record still reads: only what cannot be opened is lost, and
        // nothing the file may hold in the secret fields' places is taken.
        stored.profile = ProfileSecrets::Cleared(stored.profile);
        SimLog("profile file %s: sealed secrets damaged (%s); secrets read as empty",
               LeafOf(path).c_str(), damage.c_str());
    }
    return stored;
}

std::string LeafOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vantorsim
