#include "vendor/sim/ProfileStore.h"

#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"
#include "vendor/sim/StateStore.h"

#include <unistd.h>

namespace vantorsim {

bool ProfileStore::SetRoot(const std::string& dataDir, const std::string& root) {
    dataDir_ = dataDir;
    profiles_ = dataDir.empty() ? std::string() : dataDir + "/profiles";
    const auto digest = Sha256(root);
    folder_ = dataDir.empty() ? std::string() : profiles_ + "/" + ToHex(digest.data(), 16);
    refusal_.clear();
    index_.Reset(folder_);
    std::string why;
    if (Walk(true, why) != Way::Usable) {
        SimLog("profile root not usable: %s; the store reads as incomplete", why.c_str());
        return false;
    }
    return true;
}

ProfileStore::Way ProfileStore::Walk(bool make, std::string& why) const {
    if (folder_.empty()) {
        why = "there is no data folder";
        return Way::Refused;
    }
    // The data folder was made when the world was opened: gone now, it is
    // no empty store but one out of reach (a link to a disk not mounted).
    switch (FindPrivateDirectory(dataDir_, FolderLinks::Follow, why)) {
    case FolderFound::Directory:
        break;
    case FolderFound::Missing:
        why = dataDir_ + " is missing";
        return Way::Refused;
    case FolderFound::Refused:
        return Way::Refused;
    }
    // "profiles" may be kept elsewhere by the user; the root's folder is the
    // library's own, and a link in its place is not a store it made.
    const std::pair<const std::string*, FolderLinks> steps[] = {{&profiles_, FolderLinks::Follow},
                                                                {&folder_, FolderLinks::Refuse}};
    for (const auto& [path, links] : steps) {
        if (make) {
            if (!EnsurePrivateDirectory(*path, links, why)) {
                return Way::Refused;
            }
            continue;
        }
        switch (FindPrivateDirectory(*path, links, why)) {
        case FolderFound::Directory:
            break;
        case FolderFound::Missing:
            return Way::Missing;
        case FolderFound::Refused:
            return Way::Refused;
        }
    }
    return Way::Usable;
}

ProfileIndex::Options ProfileStore::Reached(ProfileIndex::Options options) {
    options.lister = [this, list = std::move(options.lister)](
                         const std::string& folder) -> std::optional<std::vector<std::string>> {
        std::string why;
        switch (Walk(false, why)) {
        case Way::Usable:
            refusal_.clear();
            return list(folder);
        case Way::Missing:
            refusal_.clear();
            return std::vector<std::string>{}; // nothing of it was ever made
        case Way::Refused:
            break;
        }
        if (why != refusal_) {
            SimLog("profile folder not used: %s", why.c_str());
            refusal_ = why;
        }
        return std::nullopt;
    };
    return options;
}

std::string ProfileStore::FileOf(const std::string& name) const {
    const auto digest = Sha256(AsciiUpper(name));
    return folder_ + "/" + ToHex(digest.data(), digest.size()) + kProfileSuffix;
}

bool ProfileStore::Get(const std::string& name, WLProfile& profile) {
    std::string why;
    if (name.empty() || Walk(false, why) != Way::Usable) {
        return false;
    }
    const std::string file = FileOf(name);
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
    if (name.empty()) {
        return false;
    }
    if (name.size() > kMaxProfileName) {
        SimLog("profile not stored: its name is longer than %zu bytes", kMaxProfileName);
        return false;
    }
    std::string why;
    if (Walk(true, why) != Way::Usable) {
        SimLog("profile not stored: %s", why.c_str());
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
    std::string why;
    if (name.empty() || Walk(false, why) != Way::Usable) {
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
