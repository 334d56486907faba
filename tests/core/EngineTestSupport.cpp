/*
 * Provides an adapter library that lives in the test process, a recorder for the engine's notices
 * and the fixture that joins them. EngineFixture creates the FakeVantor and binds the functions
 * below into its COrvelLib by export name; calls made through that object then land here, where
 * nearly all are logged by Note and answered from the FakeVantor's fields. The library lock is
 * probed at each logged call and each notice by taking it for an instant. The fake and the bound
 * library exist once per process, so one fixture can be alive at a time.
 */
#include "EngineTestSupport.h"

#include "platform/DataProtect.h"
#include "platform/WinSync.h"
#include "vcl/IniFiles.h"

#include <chrono>
#include <cstring>
#include <strings.h>

namespace engine_test {

namespace {

// Created by the constructor of EngineFixture and freed by its destructor; Fake() may be called
// only in between.
std::unique_ptr<FakeVantor> fake;
COrvelLib* boundLib = nullptr;

// Engine threads and the test's own thread can both arrive here, so the mutex guards the two
// lists. The event has no owner: a call counts as locked whichever thread holds the lock. Until a
// library with a lock is bound, calls are logged but not judged.
void Note(const char* name) {
    FakeVantor& f = Fake();
    std::lock_guard guard(f.mutex);
    f.calls.emplace_back(name);
    if (boundLib == nullptr || boundLib->LockEvent == nullptr)
        return;
    // The lock is an auto-reset event that is signalled while free: taking
    // and giving it back at once tells whether somebody holds it.
    if (WaitForSingleObject(boundLib->LockEvent, 0) == WAIT_OBJECT_0) {
        SetEvent(boundLib->LockEvent);
        f.unlocked.emplace_back(name);
    }
}

bool Among(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& listed : names)
        if (strcasecmp(listed.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// The pointer leads into the profiles vector and is good only until a profile is added or erased.
FakeVantor::Stored* Find(const char* name) {
    for (auto& stored : Fake().profiles)
        if (strcasecmp(stored.name.c_str(), name) == 0)
            return &stored;
    return nullptr;
}

// Leaves no entry in calls, unlike the functions below.
std::int32_t Initial(const char*, std::int32_t) {
    return 1;
}
std::int32_t DevDetect(WLDevice* device) {
    Note("DevDetect");
    std::strcpy(device->Desc, "Simulated adapter");
    return 1;
}
// Here 0 means that the buffer was filled and 1 that it was not, the reverse of the other
// functions. An unknown OID or a buffer that is too short leaves buffer and written untouched.
std::int32_t QueryOID(std::uint32_t oid, void* buffer, std::uint32_t length,
                      std::uint32_t* written) {
    Note("QueryOID");
    if (oid == OID_802_3_CURRENT_ADDRESS && length >= 6) {
        std::memcpy(buffer, Fake().mac, 6);
        *written = 6;
        return 0;
    }
    if (oid == OID_GEN_MEDIA_CONNECT_STATUS && length >= 4) {
        std::memcpy(buffer, &Fake().mediaState, 4);
        *written = 4;
        return 0;
    }
    return 1;
}
std::int32_t SiteSurveyScan() {
    Note("SiteSurveyScan");
    return 1;
}
// The status fields are filled even when statusResult is set to report a failure.
std::int32_t GetWLANStatus(std::int32_t* more, WLStatus* status) {
    Note("GetWLANStatus");
    *more = 0;
    status->Rssi = -40;
    status->TxRate = 108;
    return Fake().statusResult;
}
std::int32_t SetWLProfileDir(const char* root) {
    Note("SetWLProfileDir");
    Fake().profileDirs.emplace_back(root);
    return 1;
}
// The name is noted before the search, so getNames also shows requests that fail. On 0 the
// caller's profile is left as it was.
std::int32_t GetWLProfile(const char* name, WLProfile* profile) {
    Note("GetWLProfile");
    Fake().getNames.emplace_back(name);
    const FakeVantor::Stored* stored = Find(name);
    if (stored == nullptr || Among(Fake().unreadable, name))
        return 0;
    *profile = stored->profile;
    return 1;
}
std::int32_t SetWLProfile(const char* name, const WLProfile* profile) {
    Note("SetWLProfile");
    if (Fake().failStore)
        return 0;
    // A name that differs only in case replaces the stored profile and takes over the new
    // spelling: storing "home" over "Home" leaves one entry, "home", at its old position.
    if (FakeVantor::Stored* stored = Find(name)) {
        stored->name = name;
        stored->profile = *profile;
    } else {
        Fake().profiles.push_back({name, *profile});
    }
    return 1;
}
std::int32_t EnumWLProfiles(std::int32_t index, char* name) {
    Note("EnumWLProfiles");
    if (Fake().endlessEnumeration) {
        // Fills the whole name buffer without a terminator, so a caller has to bound both the text
        // it reads and its own loop.
        std::memset(name, 'N', kProfileNameBufferSize);
        return 1;
    }
    // The index counts listed names only. With A, B and C stored and B unlisted, 0 gives A, 1
    // gives C and 2 ends with -1.
    std::vector<std::string> listed;
    for (const auto& stored : Fake().profiles)
        if (!Among(Fake().unlisted, stored.name))
            listed.push_back(stored.name);
    if (index < 0 || index >= static_cast<int>(listed.size())) {
        name[0] = '\0';
        return Fake().incompleteEnd || !Fake().unlisted.empty() ? -1 : 0;
    }
    std::strcpy(name, listed[index].c_str());
    return 1;
}
std::int32_t DeleteWLProfile(const char* name) {
    Note("DeleteWLProfile");
    auto& all = Fake().profiles;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->name == name) {
            all.erase(it);
            return 1;
        }
    }
    return 0;
}
std::int32_t GetNetworkInfo(NetworkInfo* info) {
    Note("GetNetworkInfo");
    *info = Fake().netInfo;
    return Fake().netInfoResult;
}
std::int32_t GetWLANDriverPath(char* path) {
    Note("GetWLANDriverPath");
    std::strcpy(path, Fake().driverPath.c_str());
    return 1;
}
std::int32_t GetWZCService() {
    // The log keeps the export's spelling with its underscore, which is what Count has to be asked
    // for.
    Note("Get_WZCService");
    return Fake().wzcState;
}
std::int32_t SetWZCService(std::int32_t start) {
    Note("Set_WZCService");
    Fake().wzcSets.push_back(start);
    return 1;
}
std::int32_t GetWLANDomain(char* domain) {
    Note("GetWLANDomain");
    std::strcpy(domain, Fake().domain.c_str());
    return 1;
}
// Bound to every export that the table lacks, so such a call appears in the log as "unexpected"
// instead of going through a null pointer.
std::int32_t Unexpected() {
    Note("unexpected");
    return 0;
}

void* Resolve(const char* name) {
    static const std::map<std::string, void*> table = {
        {"VantorWL_Initial", reinterpret_cast<void*>(&Initial)},
        {"VantorWL_DevDetect", reinterpret_cast<void*>(&DevDetect)},
        {"VantorWL_QueryOID", reinterpret_cast<void*>(&QueryOID)},
        {"VantorWL_SiteSurveyScan", reinterpret_cast<void*>(&SiteSurveyScan)},
        {"VantorWL_GetWLANStatus", reinterpret_cast<void*>(&GetWLANStatus)},
        {"VantorWL_SetWLProfileDir", reinterpret_cast<void*>(&SetWLProfileDir)},
        {"VantorWL_GetWLProfile", reinterpret_cast<void*>(&GetWLProfile)},
        {"VantorWL_SetWLProfile", reinterpret_cast<void*>(&SetWLProfile)},
        {"VantorWL_EnumWLProfiles", reinterpret_cast<void*>(&EnumWLProfiles)},
        {"VantorWL_DeleteWLProfile", reinterpret_cast<void*>(&DeleteWLProfile)},
        {"VantorWL_GetNetworkInfo", reinterpret_cast<void*>(&GetNetworkInfo)},
        {"VantorWL_GetWLANDriverPath", reinterpret_cast<void*>(&GetWLANDriverPath)},
        {"VantorWL_Get_WZCService", reinterpret_cast<void*>(&GetWZCService)},
        {"VantorWL_Set_WZCService", reinterpret_cast<void*>(&SetWZCService)},
        {"VantorWL_GetWLANDomain", reinterpret_cast<void*>(&GetWLANDomain)},
    };
    const auto found = table.find(name);
    return found != table.end() ? found->second : reinterpret_cast<void*>(&Unexpected);
}

} // namespace

// Takes the mutex because an engine's thread may still be logging calls.
int FakeVantor::Count(const std::string& name) {
    std::lock_guard guard(mutex);
    int count = 0;
    for (const auto& call : calls)
        count += call == name ? 1 : 0;
    return count;
}

// Adds without looking for the name: a second entry of the same name would be enumerated, but Find
// returns the first. No lock is taken, so profiles are to be added while no engine thread runs.
void FakeVantor::Add(const char* name, ProfileKind kind) {
    profiles.push_back({name, Profile(name, kind)});
}

std::vector<std::string> FakeVantor::Names() {
    std::vector<std::string> names;
    for (const auto& stored : profiles)
        names.push_back(stored.name);
    return names;
}

FakeVantor& Fake() {
    return *fake;
}

void BindFake(COrvelLib& lib) {
    // Set before Bind, so that Note can already test the lock if binding calls the library.
    boundLib = &lib;
    if (!lib.Bind(Resolve))
        std::abort();
}

// Gives the lock back at once, so the answer describes that moment and the lock stays as it was
// found.
bool LockIsFree(COrvelLib& lib) {
    if (WaitForSingleObject(lib.LockEvent, 0) != WAIT_OBJECT_0)
        return false;
    SetEvent(lib.LockEvent);
    return true;
}

void RecordingSink::Post(NotifyCode code, LPARAM lParam) {
    // Probed before the recorder's own mutex is taken, so it tells whether the library lock was
    // held as the notice was posted.
    const bool free = LockIsFree(lib_);
    std::lock_guard guard(mutex_);
    notices_.push_back({code, lParam, free});
    arrived_.notify_all();
}

LRESULT RecordingSink::Send(NotifyCode code, LPARAM lParam) {
    Post(code, lParam);
    return 0;
}

// Hands out a copy, which a test can walk while more notices arrive.
std::vector<Notice> RecordingSink::Notices() {
    std::lock_guard guard(mutex_);
    return notices_;
}

int RecordingSink::Count(NotifyCode code) {
    std::lock_guard guard(mutex_);
    int count = 0;
    for (const Notice& notice : notices_)
        count += notice.code == code ? 1 : 0;
    return count;
}

// Counts all notices since the sink was made, not just new ones: with one ncStatus already
// recorded, waiting for two needs only one more.
bool RecordingSink::WaitFor(NotifyCode code, int count) {
    std::unique_lock guard(mutex_);
    return arrived_.wait_for(guard, std::chrono::seconds(30), [&] {
        int seen = 0;
        for (const Notice& notice : notices_)
            seen += notice.code == code ? 1 : 0;
        return seen >= count;
    });
}

// The record starts zeroed, so two records of the same identifier are equal in all their members.
// Index supplies the -9999 of the own section's name.
TDevInfo Device(const char* hwid) {
    TDevInfo info{};
    std::strcpy(info.Desc, "Simulated adapter");
    std::strcpy(info.HWID, hwid);
    std::strcpy(info.Index, "9999");
    return info;
}

// The returned reference stays good as long as global keeps this object; putting another into
// SetIni ends it.
CountingIni& CountRewrites(CQVGlobalVar& global, const std::string& path) {
    auto ini = std::make_unique<CountingIni>(AnsiString(path));
    CountingIni& counting = *ini;
    global.SetIni = std::move(ini);
    return counting;
}

EngineFixture::EngineFixture() {
    // The fake has to exist before BindFake, since the bound functions reach it through Fake().
    fake = std::make_unique<FakeVantor>();
    platform::SetProtectKeyFile(dir / "protect.key");
    global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
    global.ProfRoot = "Quillon";
    global.OSKind = okWin2000;
    BindFake(lib);
}

// Engines made here must be gone by now: after the reset a library call would find no fake behind
// Fake().
EngineFixture::~EngineFixture() {
    platform::SetProtectKeyFile("");
    fake.reset();
    boundLib = nullptr;
}

void EngineFixture::Settings(const std::string& text) {
    spine_test::WriteFile(dir / "Torvane.bin", text);
}

std::string EngineFixture::SettingsText() {
    return spine_test::ReadFile(dir / "Torvane.bin");
}

std::string EngineFixture::Value(const std::string& section, const std::string& key) {
    // The marker tells a missing key from one that is present but empty.
    const AnsiString absent = "<absent>";
    return global.SetIni->ReadString(section, key, absent).str();
}

// Library, global state and suspension are always the fixture's, whatever the caller passes; other
// members, such as Timing, are kept.
EngineContext EngineFixture::Context(EngineContext context) {
    context.Lib = &lib;
    context.Global = &global;
    context.Suspended = true;
    return context;
}

std::unique_ptr<CNICAdapter> EngineFixture::MakeEngine(StartFlags flags, EngineContext context) {
    return Make<CNICAdapter>(flags, std::move(context));
}

// The name goes into three members, so it has to fit the shortest of them. Members not set here
// are zero.
WLProfile Profile(const char* name, ProfileKind kind) {
    WLProfile profile{};
    profile.FuncMode = kind;
    std::strcpy(profile.ProfileName, name);
    std::strcpy(profile.NI.sz_CurProfile, name);
    std::strcpy(profile.Ssid1, name);
    profile.Channel = 11;
    return profile;
}

} // namespace engine_test
