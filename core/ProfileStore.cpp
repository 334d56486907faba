// The engine's profile store: the library keeps the profiles by name, the
// engine keeps them in display order and writes that order into the
// device's order keys.
#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"
#include "vcl/IniFiles.h"
#include "vcl/StringList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* LastApplySection = "LastApplyProf";

const NICKey::IntKey& CountKey(ProfileKind kind) {
    return kind == pkAP ? NICKey::APProfCount : NICKey::ProfCount;
}

AnsiString PositionKey(ProfileKind kind, int position) {
    return (kind == pkAP ? NICKey::APProfPrefix : NICKey::ProfPrefix) + IntToStr(position);
}

// The position a key names in the order of kind ("Prof7" is 7), else -1.
int PositionOf(ProfileKind kind, const AnsiString& key) {
    const std::string text = key.c_str();
    const std::string prefix = kind == pkAP ? NICKey::APProfPrefix : NICKey::ProfPrefix;
    if (text.size() <= prefix.size() || text.size() > prefix.size() + 5 ||
        !SameText(AnsiString(text.substr(0, prefix.size()).c_str()), AnsiString(prefix.c_str())))
        return -1;
    const std::string digits = text.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0'))
        return -1;
    return std::stoi(digits);
}

// The spelling under which names that match (letter case of a to z aside)
// meet in a table.
std::string Folded(const AnsiString& name) {
    std::string folded = name.str();
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

ProfileKind KindOf(const WLProfile& profile) {
    return IsAPKind(profile.FuncMode) ? pkAP : pkStation;
}

AnsiString NameOf(const WLProfile& profile) {
    return TextField(profile.ProfileName);
}

std::vector<AnsiString> NamesOf(const TProfileList& list) {
    std::vector<AnsiString> names;
    names.reserve(list.size());
    for (const auto& record : list)
        names.push_back(NameOf(*record));
    return names;
}

// The order keys of an order: its count and the positions from `from` on,
// as "name=value" items for one rewrite of the settings file. Each key
// written by itself would rewrite the file once per profile.
void OrderKeys(ProfileKind kind, const std::vector<AnsiString>& order, std::size_t from,
               TStringList& keys) {
    keys.Add(AnsiString(CountKey(kind).Name) + "=" + IntToStr(static_cast<int>(order.size())));
    for (std::size_t p = from; p < order.size(); ++p)
        keys.Add(PositionKey(kind, static_cast<int>(p)) + "=" + order[p]);
}

} // namespace

bool CNICAdapter::ReadProfileList(ProfileKind kind, TProfileList& list) {
    DebugLog("CNICAdapter::ReadProfileList()");
    TProfileList found; // in the library's order
    // The store could not be read whole: the library said so, or a profile
    // it listed did not read. A profile of the other kind is no gap.
    bool incomplete = false;
    std::unordered_set<std::string> otherKind; // folded names
    {
        const DllLock lock(*this);
        if (!lock)
            return false;
        AnsiString name;
        for (int i = 0; i < MaxProfiles; ++i) {
            const COrvelLib::ProfileEnum answer = Lib().EnumWLProfileName(i, name);
            if (answer != COrvelLib::ProfileEnum::Listed) {
                incomplete = incomplete || answer == COrvelLib::ProfileEnum::Incomplete;
                break;
            }
            auto record = std::make_unique<WLProfile>(kind == pkAP ? DefAPProf : DefProf);
            if (Lib().VantorWL_GetWLProfile(name.c_str(), record.get()) != 1) {
                incomplete = true;
                continue;
            }
            // The library's text is ended inside its field whatever it wrote.
            SetTextField(record->ProfileName, NameOf(*record));
            if (record->FuncMode != kind) {
                otherKind.insert(Folded(NameOf(*record)));
                continue;
            }
            SetTextField(record->NI.sz_CurProfile, NameOf(*record));
            found.push_back(std::move(record));
        }
    }

    // The stored order first; a position that names no profile (or one
    // already placed) is dropped; profiles the order does not name follow.
    // Once every profile is placed, the later positions can only be dropped.
    // The profiles are found by folded name, so a long list is not searched
    // once per position. While the store is not read whole, a position whose
    // profile was not read may name one of the user's that merely did not
    // read this time: it is kept in its place, and only the positions the
    // section lists are read once every profile is placed.
    std::unordered_map<std::string, std::vector<std::size_t>> byName; // in library order
    for (std::size_t i = found.size(); i-- > 0;)
        byName[Folded(NameOf(*found[i]))].push_back(i);
    const int count = std::clamp(ReadSet(CountKey(kind)), 0, MaxProfiles);
    std::unordered_set<int> listedPositions;
    if (incomplete)
        for (const AnsiString& key : DeviceKeys())
            listedPositions.insert(PositionOf(kind, key));
    CKeptPositions kept;
    std::unordered_set<std::string> keptNames; // folded
    std::size_t placed = 0;
    for (int p = 0; p < count; ++p) {
        if (placed == found.size() && (!incomplete || listedPositions.count(p) == 0)) {
            if (!incomplete)
                break;
            continue;
        }
        const AnsiString name = ReadSet(PositionKey(kind, p), "");
        const std::string folded = Folded(name);
        const auto match = byName.find(folded);
        if (match == byName.end()) {
            if (incomplete && !name.IsEmpty() && otherKind.count(folded) == 0 &&
                keptNames.insert(folded).second)
                kept.Keep(list.size(), name);
            continue;
        }
        if (match->second.empty())
            continue;
        list.push_back(std::move(found[match->second.back()]));
        match->second.pop_back();
        ++placed;
    }
    for (auto& record : found)
        if (record)
            list.push_back(std::move(record));
    kept_[kind] = std::move(kept);
    storeIncomplete_[kind] = incomplete;
    if (incomplete)
        DebugLog("ReadProfileList: the profile store could not be read completely: %d %s "
                 "profiles listed, %d order positions of profiles not read kept; the order, "
                 "the last profile and the default profile stay as they are",
                 static_cast<int>(list.size()), kind == pkAP ? "AP" : "station",
                 static_cast<int>(kept_[kind].Count()));

    const std::vector<AnsiString> order = kept_[kind].Merged(NamesOf(list));
    const int length = static_cast<int>(order.size());
    TStringList keys;
    OrderKeys(kind, order, 0, keys);
    WriteSets(keys);
    // Only the surplus keys the section lists are deleted, so a garbage
    // count costs one read, not a rewrite per position.
    if (count > length) {
        for (const AnsiString& key : DeviceKeys()) {
            const int p = PositionOf(kind, key);
            if (p >= length && p < count)
                SetDeleteKey(key);
        }
    }
    return true;
}

std::vector<AnsiString> CNICAdapter::WholeOrder(ProfileKind kind) const {
    return kept_[kind].Merged(NamesOf(kind == pkAP ? APProfList : ProfList));
}

void CNICAdapter::EnsureProfileLists() {
    if ((StartFlags & sfService) == 0)
        return; // read at start
    if (!profileRootGiven_) {
        const DllLock lock(*this);
        if (!lock)
            return;
        Lib().VantorWL_SetWLProfileDir(Global().ProfRoot.c_str());
        profileRootGiven_ = true;
    }
    for (const ProfileKind kind : {pkStation, pkAP}) {
        if (listsLoaded_[kind])
            continue;
        TProfileList list;
        if (ReadProfileList(kind, list)) {
            ListOf(kind) = std::move(list);
            listsLoaded_[kind] = true;
        }
    }
}

WLProfile* CNICAdapter::FindProfile(ProfileKind kind, const AnsiString& name, int* position) {
    TProfileList& list = ListOf(kind);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (SameText(NameOf(*list[i]), name)) {
            if (position != nullptr)
                *position = static_cast<int>(i);
            return list[i].get();
        }
    }
    return nullptr;
}

void CNICAdapter::GetProfileList(ProfileKind kind, std::vector<WLProfile>& out) {
    DebugLog("CNICAdapter::GetProfileList()");
    EnsureProfileLists();
    for (const auto& record : ListOf(kind))
        out.push_back(*record);
}

bool CNICAdapter::AddProfile(const WLProfile& profile) {
    const ProfileKind kind = KindOf(profile);
    DebugLog("CNICAdapter::AddProfile()");
    EnsureProfileLists();
    const AnsiString name = NameOf(profile);
    if (IsProfileExist(name))
        return UpdateProfile(profile, name);
    {
        const DllLock lock(*this);
        if (!lock)
            return false;
        if (Lib().VantorWL_SetWLProfile(name.c_str(), &profile) != 1) {
            DebugLog("AddProfile: the library did not store <%s>", name.c_str());
            return false;
        }
    }
    TProfileList& list = ListOf(kind);
    list.push_back(std::make_unique<WLProfile>(profile));
    const std::vector<AnsiString> order = WholeOrder(kind);
    TStringList keys;
    OrderKeys(kind, order, order.size() - 1, keys);
    WriteSets(keys);
    if (OwnerWnd != nullptr)
        OwnerWnd->Post(ncProfListChanged, kind);
    return true;
}

bool CNICAdapter::UpdateProfile(const WLProfile& profile, const AnsiString& oldName) {
    const ProfileKind kind = KindOf(profile);
    DebugLog("CNICAdapter::UpdateProfile()");
    EnsureProfileLists();
    int position = 0;
    WLProfile* const found = FindProfile(kind, oldName, &position);
    if (found == nullptr)
        return false;
    const AnsiString storedName = NameOf(*found);
    const AnsiString newName = NameOf(profile);
    {
        const DllLock lock(*this);
        if (!lock)
            return false;
        // The new record first: when the library refuses it, the old one is
        // still there and nothing has changed.
        if (Lib().VantorWL_SetWLProfile(newName.c_str(), &profile) != 1) {
            DebugLog("UpdateProfile: the library did not store <%s>", newName.c_str());
            return false;
        }
        // A name that differs only in letter case is the same stored profile,
        // just replaced; deleting it would delete the new record.
        if (!SameText(storedName, newName))
            Lib().VantorWL_DeleteWLProfile(storedName.c_str());
    }
    std::memcpy(found, &profile, sizeof *found);
    WriteSet(PositionKey(kind, static_cast<int>(kept_[kind].PositionOf(position))), newName);
    if (OwnerWnd != nullptr)
        OwnerWnd->Post(ncProfListChanged, kind);
    return true;
}

bool CNICAdapter::DeleteProfile(ProfileKind kind, const AnsiString& name) {
    DebugLog("CNICAdapter::DeleteProfile()");
    EnsureProfileLists();
    int position = 0;
    const WLProfile* const found = FindProfile(kind, name, &position);
    if (found == nullptr)
        return false;
    {
        const DllLock lock(*this);
        if (!lock)
            return false;
        // The stored spelling: the caller's may differ in letter case.
        Lib().VantorWL_DeleteWLProfile(NameOf(*found).c_str());
    }
    TProfileList& list = ListOf(kind);
    const std::size_t removedAt = kept_[kind].PositionOf(static_cast<std::size_t>(position));
    list.erase(list.begin() + position);
    kept_[kind].Removed(static_cast<std::size_t>(position));
    const std::vector<AnsiString> order = WholeOrder(kind);
    SetDeleteKey(PositionKey(kind, static_cast<int>(order.size())));
    TStringList keys;
    OrderKeys(kind, order, removedAt, keys);
    WriteSets(keys);
    if (OwnerWnd != nullptr)
        OwnerWnd->Post(ncProfListChanged, kind);
    return true;
}

bool CNICAdapter::IsProfileExist(const AnsiString& name) {
    EnsureProfileLists();
    // A profile that did not read this time still holds its name: a new one
    // stored under it would replace it in the library.
    return FindProfile(pkStation, name) != nullptr || FindProfile(pkAP, name) != nullptr ||
           kept_[pkStation].Holds(name) || kept_[pkAP].Holds(name);
}

AnsiString CNICAdapter::GetLastProfName(ProfileKind kind) {
    EnsureProfileLists();
    const AnsiString name = ReadSet(kind == pkAP ? NICKey::LastAPProf : NICKey::LastProf);
    return FindProfile(kind, name) != nullptr ? name : AnsiString();
}

bool CNICAdapter::StartProfileUnreadable(ProfileKind kind) {
    EnsureProfileLists();
    if (!storeIncomplete_[kind])
        return false;
    bool unread = false;
    if (kind == pkAP) {
        unread = APProfList.empty() || kept_[kind].PositionOf(0) > 0;
    } else {
        const AnsiString last = ReadSet(NICKey::LastProf);
        unread = !last.IsEmpty() && FindProfile(kind, last) == nullptr;
    }
    if (unread)
        DebugLog("Connect at start skipped: the %s profile it would apply was not read, the "
                 "profile store could not be read completely",
                 kind == pkAP ? "AP" : "last station");
    return unread;
}

bool CNICAdapter::IsProfileUnread(const AnsiString& name) const {
    return kept_[pkStation].Holds(name) || kept_[pkAP].Holds(name);
}

bool CNICAdapter::ProfileStoreIncomplete() {
    const DllLock lock(*this);
    if (!lock)
        return storeIncomplete_[pkStation] || storeIncomplete_[pkAP];
    AnsiString name;
    return Lib().EnumWLProfileName(MaxProfiles, name) == COrvelLib::ProfileEnum::Incomplete;
}

bool CNICAdapter::HasLastApplyName() const {
    const TIniFile* const ini = Global().SetIni.get();
    try {
        return ini != nullptr && ini->ValueExists(LastApplySection, "ProfileName");
    } catch (const std::exception& failure) {
        DebugLog("GetLastApplyProfile: %s", failure.what());
        return false;
    }
}

void CNICAdapter::GetLastApplyProfile(WLProfile* record) {
    if (record == nullptr)
        return;
    // A section without a profile name counts as no section: an empty name
    // (a section blanked by an empty record) as well as a missing key (a
    // file cut short or written by hand), which would read as the editing
    // profile's name and be applied and recorded under it.
    if (!HasLastApplyName() || !Global().ProfFromIniFile(record, LastApplySection) ||
        TextField(record->ProfileName).IsEmpty())
        std::memcpy(record, &DefProf, sizeof *record);
}
