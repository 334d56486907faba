#include "vendor/sim/ProfileStore.h"

#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"
#include "vendor/sim/StateStore.h"

#include <unistd.h>

namespace vantorsim {

bool ProfileStore::SetRoot(const std::string& dataDir, const std::string& root) {
    std::string error;
    const std::string profiles = dataDir + "/profiles";
    const auto digest = Sha256(root);
    const std::string folder = profiles + "/" + ToHex(digest.data(), 16);
    if (!EnsurePrivateDirectory(profiles, error) || !EnsurePrivateDirectory(folder, error)) {
        return false;
    }
    folder_ = folder;
    index_.Reset(folder_);
    return true;
}

std::string ProfileStore::FileOf(const std::string& name) const {
    const auto digest = Sha256(AsciiUpper(name));
    return folder_ + "/" + ToHex(digest.data(), digest.size()) + kProfileSuffix;
}

bool ProfileStore::Get(const std::string& name, WLProfile& profile) {
    if (folder_.empty() || name.empty()) {
        return false;
    }
    const std::string file = FileOf(name);
    std::string why;
    const auto stored = reader_.Read(file, why);
    if (!stored) {
        if (why != "missing") {
            SimLog("profile file %s cannot be read: %s; the file is kept", LeafOf(file).c_str(),
                   why.c_str());
        }
        return false;
    }
    if (!SameTextAscii(stored->head.name, name)) {
        return false;
    }
    profile = stored->profile;
    return true;
}

bool ProfileStore::Set(const std::string& name, const WLProfile& profile) {
    if (folder_.empty() || name.empty()) {
        return false;
    }
    if (name.size() > kMaxProfileName) {
        SimLog("profile not stored: its name is longer than %zu bytes", kMaxProfileName);
        return false;
    }
    const std::string file = FileOf(name);
    const HeadRead existing = reader_.ReadHead(file);
    std::optional<std::uint64_t> sequence;
    switch (existing.outcome) {
    case HeadOutcome::Read:
        sequence = existing.head.sequence; // a replaced profile keeps its place
        break;
    case HeadOutcome::NotRegular:
        // Not the store's own: replacing it would destroy what someone put there.
        SimLog("profile file %s not replaced: %s; the entry is kept, the profile not stored",
               LeafOf(file).c_str(), existing.why.c_str());
        return false;
    case HeadOutcome::Missing:
    case HeadOutcome::Unreadable:
    case HeadOutcome::Damaged:
        // A new one goes after every other, which only a whole listing
        // tells; one that did not read loses its place, not its turn.
        sequence = index_.NextSequence(LeafOf(file));
        if (!sequence) {
            SimLog("profile %s not stored: the store cannot be read completely, so its place "
                   "after the others is unknown",
                   LeafOf(file).c_str());
            return false;
        }
        break;
    }
    const auto encoded = EncodeProfile(*sequence, name, profile);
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

std::optional<std::string> ProfileStore::NameAt(int index) {
    if (index < 0 || folder_.empty()) {
        return std::nullopt;
    }
    const ProfileIndex::Entry* entry = index_.At(static_cast<std::size_t>(index));
    if (!entry) {
        return std::nullopt;
    }
    return entry->head.name;
}

} // namespace vantorsim
