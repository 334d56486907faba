#include "vendor/sim/ProfileFile.h"

#include "vendor/sim/ProfileSecrets.h"
#include "vendor/sim/Simulator.h"
#include "vendor/sim/StateStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

// Checks the fixed part of a head against the file's size: the magic, and
// room for the name and the whole record (exactly that for the plain form).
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
    const std::uint64_t needed = kHead + std::uint64_t{h.length} + sizeof(WLProfile);
    if (fileSize < needed || (h.plain && fileSize != needed)) {
        why = "name length does not fit the file";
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
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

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

std::optional<ProfileHead> ProfileFileReader::ReadHead(const std::string& path, std::string& why) {
    ++opened_;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = fd.Get() < 0 && errno == ENOENT ? "missing" : "cannot be read";
        return std::nullopt;
    }
    char start[kHead];
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kHead || !ReadAt(fd.Get(), start, kHead, 0)) {
        why = "too short for a profile";
        return std::nullopt;
    }
    const auto fields = ParseHead(std::string_view(start, kHead), size, why);
    if (!fields) {
        return std::nullopt;
    }
    ProfileHead head;
    head.sequence = fields->sequence;
    head.name.resize(fields->length);
    if (!ReadAt(fd.Get(), head.name.data(), head.name.size(), kHead)) {
        why = "cannot be read";
        return std::nullopt;
    }
    return head;
}

std::optional<StoredProfile> ProfileFileReader::Read(const std::string& path, std::string& why) {
    ++opened_;
    const auto text = ReadFile(path, why);
    if (!text) {
        return std::nullopt;
    }
    const auto fields = ParseHead(*text, text->size(), why);
    if (!fields) {
        return std::nullopt;
    }
    StoredProfile stored;
    stored.head.sequence = fields->sequence;
    stored.head.name = text->substr(kHead, fields->length);
    std::memcpy(&stored.profile, text->data() + kHead + fields->length, sizeof(WLProfile));
    if (fields->plain) {
        return stored;
    }
    const std::string_view sealed =
        std::string_view(*text).substr(kHead + fields->length + sizeof(WLProfile));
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
