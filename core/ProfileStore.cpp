// The engine's profile store: the library keeps the profiles by name, the
// engine keeps them in display order and writes that order into the
// device's order keys.
#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"
#include "vcl/StringList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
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

// The order keys of list: its count and the positions from `from` on, as
// "name=value" items for one rewrite of the settings file. Each key written
// by itself would rewrite the file once per profile.
void OrderKeys(ProfileKind kind, const TProfileList& list, std::size_t from, TStringList& keys) {
    keys.Add(AnsiString(CountKey(kind).Name) + "=" + IntToStr(static_cast<int>(list.size())));
    for (std::size_t p = from; p < list.size(); ++p)
        keys.Add(PositionKey(kind, static_cast<int>(p)) + "=" + NameOf(*list[p]));
}

} // namespace

bool CNICAdapter::ReadProfileList(ProfileKind kind, TProfileList& list) {
    DebugLog("CNICAdapter::ReadProfileList()");
    TProfileList found; // in the library's order
    {
        const DllLock lock(*this);
        if (!lock)
            return false;
        AnsiString name;
        for (int i = 0; i < MaxProfiles && Lib().EnumWLProfileName(i, name); ++i) {
            auto record = std::make_unique<WLProfile>(kind == pkAP ? DefAPProf : DefProf);
            if (Lib().VantorWL_GetWLProfile(name.c_str(), record.get()) != 1 ||
                record->FuncMode != kind)
                continue;
            // The library's text is ended inside its field whatever it wrote.
            SetTextField(record->ProfileName, NameOf(*record));
            SetTextField(record->NI.sz_CurProfile, NameOf(*record));
            found.push_back(std::move(record));
        }
    }

    // The stored order first; a position that names no profile (or one
    // already placed) is dropped; profiles the order does not name follow.
    // Once every profile is placed, the later positions can only be dropped.
    // The profiles are found by folded name, so a long list is not searched
    // once per position.
    std::unordered_map<std::string, std::vector<std::size_t>> byName; // in library order
    for (std::size_t i = found.size(); i-- > 0;)
        byName[Folded(NameOf(*found[i]))].push_back(i);
    const int count = std::clamp(ReadSet(CountKey(kind)), 0, MaxProfiles);
    std::size_t placed = 0;
    for (int p = 0; p < count && placed < found.size(); ++p) {
        const auto match = byName.find(Folded(ReadSet(PositionKey(kind, p), "")));
        if (match == byName.end() || match->second.empty())
            continue;
        list.push_back(std::move(found[match->second.back()]));
        match->second.pop_back();
        ++placed;
    }
    for (auto& record : found)
        if (record)
            list.push_back(std::move(record));

    const int length = static_cast<int>(list.size());
    TStringList keys;
    OrderKeys(kind, list, 0, keys);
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
    TStringList keys;
    OrderKeys(kind, list, list.size() - 1, keys);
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
    WriteSet(PositionKey(kind, position), newName);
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
    list.erase(list.begin() + position);
    SetDeleteKey(PositionKey(kind, static_cast<int>(list.size())));
    TStringList keys;
    OrderKeys(kind, list, static_cast<std::size_t>(position), keys);
    WriteSets(keys);
    if (OwnerWnd != nullptr)
        OwnerWnd->Post(ncProfListChanged, kind);
    return true;
}

bool CNICAdapter::IsProfileExist(const AnsiString& name) {
    EnsureProfileLists();
    return FindProfile(pkStation, name) != nullptr || FindProfile(pkAP, name) != nullptr;
}

AnsiString CNICAdapter::GetLastProfName(ProfileKind kind) {
    EnsureProfileLists();
    const AnsiString name = ReadSet(kind == pkAP ? NICKey::LastAPProf : NICKey::LastProf);
    return FindProfile(kind, name) != nullptr ? name : AnsiString();
}

void CNICAdapter::GetLastApplyProfile(WLProfile* record) {
    if (record == nullptr)
        return;
    // A section without a profile name (one blanked by an empty record) is
    // taken as no section.
    if (!Global().ProfFromIniFile(record, LastApplySection) ||
        TextField(record->ProfileName).IsEmpty())
        std::memcpy(record, &DefProf, sizeof *record);
}
