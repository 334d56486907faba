#include "vendor/sim/ProfileStore.h"

#include "vendor/sim/ProfileSecrets.h"
#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"
#include "vendor/sim/StateStore.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace vantorsim {

namespace {

// A file of an earlier build holds the whole record in clear; it still reads
// and is written in the protected form at its next store.
constexpr char kPlainMagic[8] = {'V', 'W', 'L', 'P', 'R', 'F', '0', '1'};
constexpr char kMagic[8] = {'V', 'W', 'L', 'P', 'R', 'F', '0', '2'};
constexpr std::size_t kHead = sizeof kMagic + 8 + 4;
constexpr const char* kSuffix = ".prf";

// File layout: magic, 64-bit sequence, 32-bit name length, the name, the
// record with its secret fields cleared, then the secret fields sealed.
std::optional<std::string> Encode(std::uint64_t sequence, const std::string& name,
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

} // namespace

bool ProfileStore::SetRoot(const std::string& dataDir, const std::string& root) {
    std::string error;
    const std::string profiles = dataDir + "/profiles";
    const auto digest = Sha256(root);
    const std::string folder = profiles + "/" + ToHex(digest.data(), 16);
    if (!EnsurePrivateDirectory(profiles, error) || !EnsurePrivateDirectory(folder, error)) {
        return false;
    }
    folder_ = folder;
    return true;
}

std::string ProfileStore::FileOf(const std::string& name) const {
    const auto digest = Sha256(AsciiUpper(name));
    return folder_ + "/" + ToHex(digest.data(), digest.size()) + kSuffix;
}

std::optional<ProfileStore::Entry> ProfileStore::Read(const std::string& file,
                                                      Secrets secrets) const {
    std::string error;
    const auto text = ReadFile(file, error);
    if (!text || text->size() < kHead + sizeof(WLProfile)) {
        return std::nullopt;
    }
    const bool plain = std::memcmp(text->data(), kPlainMagic, sizeof kPlainMagic) == 0;
    if (!plain && std::memcmp(text->data(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    Entry e{};
    std::uint32_t length = 0;
    std::memcpy(&e.sequence, text->data() + sizeof kMagic, 8);
    std::memcpy(&length, text->data() + sizeof kMagic + 8, 4);
    if (text->size() - kHead - sizeof(WLProfile) < length ||
        (plain && text->size() != kHead + length + sizeof(WLProfile))) {
        return std::nullopt;
    }
    e.name = text->substr(kHead, length);
    std::memcpy(&e.profile, text->data() + kHead + length, sizeof(WLProfile));
    if (plain) {
        return e;
    }
    // Only the secrets a caller needs are opened: listing never unseals.
    const std::string_view sealed =
        std::string_view(*text).substr(kHead + length + sizeof(WLProfile));
    const bool read = secrets == Secrets::Open ? ProfileSecrets::Open(sealed, e.profile)
                                               : ProfileSecrets::WellFormed(sealed);
    if (!read) {
        return std::nullopt;
    }
    return e;
}

std::vector<ProfileStore::Entry> ProfileStore::ReadAll() const {
    std::vector<Entry> entries;
    DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
    if (!dir) {
        return entries;
    }
    while (const dirent* d = ::readdir(dir)) {
        const std::string file = d->d_name;
        if (file.size() == 64 + 4 && file.compare(64, 4, kSuffix) == 0) {
            if (auto e = Read(folder_ + "/" + file, Secrets::Skip)) {
                entries.push_back(std::move(*e));
            }
        }
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.name < b.name;
    });
    return entries;
}

bool ProfileStore::Get(const std::string& name, WLProfile& profile) const {
    if (folder_.empty() || name.empty()) {
        return false;
    }
    const auto e = Read(FileOf(name), Secrets::Open);
    if (!e || !SameTextAscii(e->name, name)) {
        return false;
    }
    profile = e->profile;
    return true;
}

bool ProfileStore::Set(const std::string& name, const WLProfile& profile) {
    if (folder_.empty() || name.empty()) {
        return false;
    }
    const std::string file = FileOf(name);
    std::uint64_t sequence = 0;
    if (const auto existing = Read(file, Secrets::Skip)) {
        sequence = existing->sequence; // a replaced profile keeps its place
    } else {
        for (const Entry& e : ReadAll()) {
            sequence = std::max(sequence, e.sequence + 1);
        }
    }
    const auto encoded = Encode(sequence, name, profile);
    if (!encoded) {
        return false; // never in clear
    }
    std::string error;
    return WriteFileAtomically(file, *encoded, error);
}

bool ProfileStore::Delete(const std::string& name) {
    if (folder_.empty() || name.empty()) {
        return false;
    }
    return ::unlink(FileOf(name).c_str()) == 0;
}

std::optional<std::string> ProfileStore::NameAt(int index) const {
    if (index < 0) {
        return std::nullopt;
    }
    const auto entries = ReadAll();
    if (static_cast<std::size_t>(index) >= entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(index)].name;
}

} // namespace vantorsim
