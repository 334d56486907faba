/*
 * Replaces what the detection and the engine reach outside themselves: the window with its timers,
 * the vendor library and the sleeps. ManualWindows has a clock that moves only in Advance, which
 * hands due timers to the window procedure as WM_TIMER. The library functions take their answers
 * from a Script and record their calls in it. Plain function pointers carry no context, so they
 * find the script through a global that ScriptedFixture sets, and only one fixture can be alive at
 * a time. Sleeper notes the waits asked of it and normally spends no time on them.
 */
#include "DetectTestSupport.h"

#include "core/WLRecords.h"
#include "platform/WinSync.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace detect_test {

// ---------------------------------------------------------------------------
// Manual windows

struct ManualWindows::State {
    // Guards the fields below, which the test and the window's owner may touch from different
    // threads. An empty procedure means that no window exists.
    std::mutex mutex;
    DetectWndProc procedure;
    std::map<UINT_PTR, std::pair<long long, UINT>> timers; // id -> due, interval
    long long now = 0;
    int firings = 0;
};

namespace {

class ManualWindow : public IDetectWindow {
public:
    // The state is shared, so a window stays valid even if it outlives the ManualWindows that made
    // it.
    explicit ManualWindow(std::shared_ptr<ManualWindows::State> state) : state_(std::move(state)) {}
    ~ManualWindow() override;
    void SetTimer(UINT_PTR id, UINT ms) override;
    void KillTimer(UINT_PTR id) override;

private:
    std::shared_ptr<ManualWindows::State> state_;
};

} // namespace

ManualWindows::ManualWindows() : state_(std::make_shared<State>()) {}
ManualWindows::~ManualWindows() = default;

DetectWindowMaker ManualWindows::Maker() {
    return [state = state_](DetectWndProc procedure) -> std::unique_ptr<IDetectWindow> {
        {
            // A new window starts without timers, but the clock runs on, so times in a test keep
            // growing across restarts.
            const std::lock_guard guard(state->mutex);
            state->procedure = std::move(procedure);
            state->timers.clear();
        }
        return std::make_unique<ManualWindow>(state);
    };
}

namespace {

ManualWindows::State& Of(const std::shared_ptr<ManualWindows::State>& state) {
    return *state;
}

ManualWindow::~ManualWindow() {
    auto& s = Of(state_);
    const std::lock_guard guard(s.mutex);
    // The state has room for one window. Destroying an old window after a new one was made would
    // disconnect the new one, so the old one has to go first.
    s.procedure = nullptr;
    s.timers.clear();
}

void ManualWindow::SetTimer(UINT_PTR id, UINT ms) {
    auto& s = Of(state_);
    const std::lock_guard guard(s.mutex);
    // The due time is a point on the clock, not a remainder. Setting an id again replaces its
    // entry, which is how a burst of notices keeps pushing the timer back.
    s.timers[id] = {s.now + ms, ms};
}

void ManualWindow::KillTimer(UINT_PTR id) {
    auto& s = Of(state_);
    const std::lock_guard guard(s.mutex);
    s.timers.erase(id);
}

} // namespace

bool ManualWindows::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The procedure is copied under the lock and called outside it, because it may set or kill
    // timers, which takes the same mutex. Without a window the message counts as not handled.
    DetectWndProc procedure;
    {
        const std::lock_guard guard(state_->mutex);
        procedure = state_->procedure;
    }
    TMessage message{msg, wParam, lParam, 0};
    return procedure && procedure(message);
}

// Fires the due timers in the order of their times, on the calling thread. A timer of 1000 set at
// 0 fires at 1000 and 2000 during Advance(2500), and the clock then stands at 2500. The search
// starts afresh in each round, since the procedure may have changed the timers.
void ManualWindows::Advance(DWORD ms) {
    long long end = 0;
    {
        const std::lock_guard guard(state_->mutex);
        end = state_->now + ms;
    }
    for (;;) {
        UINT_PTR id = 0;
        {
            const std::lock_guard guard(state_->mutex);
            auto next = std::min_element(
                state_->timers.begin(), state_->timers.end(),
                [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
            // A timer due exactly at the end still fires: after Advance(2999), a further
            // Advance(1) sets off a timer of 3000.
            if (next == state_->timers.end() || next->second.first > end) {
                state_->now = end;
                return;
            }
            id = next->first;
            // The clock moves before the call, so a timer set by the procedure counts from this
            // moment and not from the end of the advance.
            state_->now = next->second.first;
            next->second.first += next->second.second; // it repeats until killed
            ++state_->firings;
        }
        Send(WM_TIMER, id);
    }
}

long long ManualWindows::Due(UINT_PTR id) {
    const std::lock_guard guard(state_->mutex);
    const auto found = state_->timers.find(id);
    // The clock starts at 0 and never runs backwards, so -1 can't be a due time.
    return found == state_->timers.end() ? -1 : found->second.first;
}

long long ManualWindows::Now() {
    const std::lock_guard guard(state_->mutex);
    return state_->now;
}

int ManualWindows::TimerFirings() {
    const std::lock_guard guard(state_->mutex);
    return state_->firings;
}

// ---------------------------------------------------------------------------
// The scripted library

namespace {

Script* current = nullptr;
COrvelLib* currentLib = nullptr;

// Records a call, and records it a second time in unlocked when the library lock was free, meaning
// that the caller came without it. It locks the script's mutex itself, so the functions below call
// it before they take that mutex.
void Note(const char* name) {
    Script& s = TheScript();
    const std::lock_guard guard(s.mutex);
    s.calls.emplace_back(name);
    if (!engine_test::LockIsFree(*currentLib))
        return;
    s.unlocked.emplace_back(name);
}

void Notify() {
    TheScript().changed.notify_all();
}

std::int32_t DevDetect(WLDevice* device) {
    Note("DevDetect");
    Script& s = TheScript();
    std::int32_t result = 0;
    {
        const std::lock_guard guard(s.mutex);
        const std::string hwid = TextField(device->HWID).str();
        s.probes.push_back(hwid);
        // Once the IP settings were applied, the scripted answers are used up one for each call
        // and leave the device record alone. With {0, 1} the adapter is missed once and then
        // found; after that the plugged list decides again.
        if (s.ipSettingsApplied && !s.redetect.empty()) {
            result = s.redetect.front();
            s.redetect.erase(s.redetect.begin());
        } else {
            for (const auto& [id, desc] : s.plugged) {
                // An empty identifier matches the first plugged adapter. Case is ignored, and the
                // record then gets the identifier as the script spells it.
                if (hwid.empty() || strcasecmp(id.c_str(), hwid.c_str()) == 0) {
                    SetTextField(device->HWID, AnsiString(id));
                    SetTextField(device->Desc, AnsiString(desc));
                    result = 1;
                    break;
                }
            }
        }
    }
    Notify();
    return result;
}

std::int32_t SetNetworkInfo(const NetworkInfo* info) {
    Note("SetNetworkInfo");
    Script& s = TheScript();
    const std::lock_guard guard(s.mutex);
    s.ipSettingsApplied = true;
    (void)info;
    return 1;
}

std::int32_t ProfileToStatus(const WLProfile* profile, WLStatus* status) {
    Note("WLProfileToWLStatus");
    // Ssid1 has to be terminated, while the copy is not: its length travels in SsidLength.
    const std::size_t length = std::strlen(profile->Ssid1);
    status->Ssid.SsidLength = static_cast<std::uint32_t>(length);
    std::memcpy(status->Ssid.Ssid, profile->Ssid1, length);
    return 1;
}

std::int32_t SetWLANStatus(std::int32_t* result, WLStatus* status) {
    Note("SetWLANStatus");
    Script& s = TheScript();
    const std::lock_guard guard(s.mutex);
    s.applied.push_back(SsidText(status->Ssid).str());
    *result = s.linkUp;
    // The link state goes out through the pointer and the success of the call through the return
    // value, so a script can have an accepted call with no link.
    return s.applyResult;
}

std::int32_t SiteSurveyGet(void* buffer, std::uint32_t* length) {
    Note("SiteSurveyGet");
    const Script& s = TheScript();
    // An empty survey leaves the caller's buffer as it was, and the call still succeeds. Otherwise
    // at most the offered length is copied.
    if (!s.survey.empty())
        std::memcpy(buffer, s.survey.data(), std::min<std::size_t>(*length, s.survey.size()));
    return 1;
}

std::int32_t Channels(std::int32_t* channels, std::int32_t band, const char* domain) {
    Script& s = TheScript();
    s.channelBands.push_back(band);
    s.channelDomain = domain;
    const auto found = s.channels.find(band);
    int written = 0;
    if (found != s.channels.end()) {
        std::copy(found->second.begin(), found->second.end(), channels);
        written = static_cast<int>(found->second.size());
    }
    // The override changes only the count reported: channels {1, 6, 11} with an override of 0 are
    // all written, yet 0 is returned. The buffer has no size parameter, so it has to hold the
    // whole scripted list.
    const auto count = s.channelCountOverride.find(band);
    return count != s.channelCountOverride.end() ? count->second : written;
}

std::int32_t AllowedChannel(std::int32_t* channels, std::int32_t band, const char* domain) {
    Note("GetAllowedChannel");
    return Channels(channels, band, domain);
}

std::int32_t APAllowedChannel(std::int32_t* channels, std::int32_t band, const char* domain) {
    Note("GetAPAllowedChannel");
    return Channels(channels, band, domain);
}

std::int32_t EnumCertificates(CertInfo** list, std::int32_t kind) {
    Note("EnumCertificates");
    (void)kind;
    // The list points into the script's own vector, so it stays the script's property and holds
    // only until that vector changes. A null list and a wrong count can be scripted independently
    // of each other.
    Script& s = TheScript();
    *list = s.nullCertificates ? nullptr : s.certificates.data();
    return s.certificateCount.value_or(static_cast<std::int32_t>(s.certificates.size()));
}

std::int32_t StationList(std::uint8_t* stations) {
    Note("GetAPStationList");
    const Script& s = TheScript();
    if (!s.stations.empty())
        std::memcpy(stations, s.stations.data(),
                    std::min(s.stations.size(), kStationListBufferSize));
    return 1;
}

std::int32_t SetOID(std::uint32_t oid, const void* buffer, std::uint32_t length) {
    Note("SetOID");
    // Only one-byte values are kept with their OID. A call with another length still appears among
    // the calls.
    if (length == 1)
        TheScript().oids.emplace_back(oid, *static_cast<const std::uint8_t*>(buffer));
    return 0;
}

// The conversions are noted apart from the locked calls: they may run
// while any lock holder works.
void NoteConversion(const char* name) {
    Script& s = TheScript();
    // The lock state is stored with the name instead of being judged here, as a conversion is
    // allowed either way.
    const bool held = !engine_test::LockIsFree(*currentLib);
    const std::lock_guard guard(s.mutex);
    s.conversions.push_back({name, held});
}

std::int32_t FrequencyToChannel(std::uint32_t kHz) {
    NoteConversion("FrequencyToChannel");
    // Channels lie 5000 kHz apart: 5180000 gives 180000 / 5000 = 36, and 2437000 gives 30000 /
    // 5000 = 6.
    return kHz >= 5000000 ? static_cast<std::int32_t>((kHz - 5000000) / 5000)
                          : static_cast<std::int32_t>((kHz - 2407000) / 5000);
}

std::uint32_t ChannelToFrequency(std::int32_t channel) {
    NoteConversion("ChannelToFrequency");
    // The inverse of the conversion above, split at channel 36: 36 gives 5180000 and 6 gives
    // 2437000.
    return channel >= 36 ? 5000000 + 5000 * static_cast<std::uint32_t>(channel)
                         : 2407000 + 5000 * static_cast<std::uint32_t>(channel);
}

std::int32_t IPDataToStr(const std::uint8_t* address, char* text) {
    NoteConversion("IPDataToStr");
    text[0] = '\0';
    // The all-zero address succeeds with an empty text instead of 0.0.0.0.
    if (address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0)
        return 1;
    std::snprintf(text, 260, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return 1;
}

std::int32_t PassphraseToWEPKey(const char* phrase, std::int32_t level, WEPPassphraseKeys* keys) {
    NoteConversion("PassphraseToWEPKey");
    Script& s = TheScript();
    {
        const std::lock_guard guard(s.mutex);
        // Noted before the checks, so a phrase that is then refused is listed too.
        s.phrases.emplace_back(phrase);
    }
    // A scripted failure returns before the keys are touched.
    if (s.passphraseResult != 1)
        return s.passphraseResult;
    if (level != wep64 && level != wep128)
        return 0;
    // KeyBytes counts the bytes of the key, while Key receives hex text of twice that length: 10
    // digits for 5 bytes, 26 for 13. Clearing each slot first removes what an earlier, longer key
    // left behind.
    keys->KeyBytes = level == wep64 ? 5 : 13;
    for (int i = 0; i < 4; ++i) {
        const std::string key = PhraseKey(phrase, level, i);
        std::memset(keys->Key[i], 0, sizeof keys->Key[i]);
        std::memcpy(keys->Key[i], key.data(), key.size());
    }
    return 1;
}

std::int32_t IPRelease() {
    Note("IPRelease");
    return 1;
}

std::int32_t IPRenew() {
    Note("IPRenew");
    return 1;
}

} // namespace

Script& TheScript() {
    return *current;
}

int Script::Count(const std::string& name) {
    // Takes the mutex itself, so a caller must not be holding it.
    const std::lock_guard guard(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

bool Script::WaitForProbes(std::size_t count) {
    std::unique_lock guard(mutex);
    // More probes than asked for also satisfy the wait. After 30 seconds without enough of them it
    // returns false, so a stuck thread fails the test instead of hanging it.
    return changed.wait_for(guard, std::chrono::seconds(30),
                            [&] { return probes.size() >= count; });
}

ScriptedFixture::ScriptedFixture() {
    // Both globals are set before a test can start a thread that calls the library functions.
    current = script.get();
    currentLib = &lib;
    lib.VantorWL_DevDetect = &DevDetect;
    lib.VantorWL_SetNetworkInfo = &SetNetworkInfo;
    lib.VantorWL_WLProfileToWLStatus = &ProfileToStatus;
    lib.VantorWL_SetWLANStatus = &SetWLANStatus;
    lib.VantorWL_SiteSurveyGet = &SiteSurveyGet;
    lib.VantorWL_GetAllowedChannel = &AllowedChannel;
    lib.VantorWL_GetAPAllowedChannel = &APAllowedChannel;
    lib.VantorWL_EnumCertificates = &EnumCertificates;
    lib.VantorWL_GetAPStationList = &StationList;
    lib.VantorWL_SetOID = &SetOID;
    lib.VantorWL_FrequencyToChannel = &FrequencyToChannel;
    lib.VantorWL_ChannelToFrequency = &ChannelToFrequency;
    lib.VantorWL_IPDataToStr = &IPDataToStr;
    lib.VantorWL_PassphraseToWEPKey = &PassphraseToWEPKey;
    lib.VantorWL_IPRelease = &IPRelease;
    lib.VantorWL_IPRenew = &IPRenew;
    script->plugged = {{"PCI\\VEN_1814&DEV_0201", "Simulated adapter"}};
}

ScriptedFixture::~ScriptedFixture() {
    // From here on a library function would dereference null, so threads that use the library have
    // to end before the fixture does.
    current = nullptr;
    currentLib = nullptr;
}

// ---------------------------------------------------------------------------
// Sleeper and records

std::vector<DWORD> Sleeps::Taken() {
    const std::lock_guard guard(mutex);
    return ms;
}

EngineWaiter Sleeper(const std::shared_ptr<Sleeps>& sleeps) {
    return [sleeps](DWORD count, const HANDLE* handles, DWORD ms) -> DWORD {
        // Only a wait on a single handle is treated as a sleep. Waits on several handles are real
        // and go unrecorded.
        if (count != 1)
            return WaitForMultipleObjects(count, handles, FALSE, ms);
        bool block = false;
        {
            const std::lock_guard guard(sleeps->mutex);
            sleeps->ms.push_back(ms);
            // Copied out so that the blocking wait below doesn't hold the mutex, which Taken
            // needs.
            block = sleeps->blockUntilStopped;
        }
        if (block) {
            // Tells the test that the sleep has begun, so it can act while the engine is held in
            // it.
            if (sleeps->sleeping != nullptr)
                SetEvent(sleeps->sleeping);
            return WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        }
        // A timeout of 0 returns at once but still reports a handle that is already set, so a stop
        // is noticed even though no time is spent.
        return WaitForMultipleObjects(count, handles, FALSE, 0);
    };
}

// Gives a repeatable key that depends on the phrase, the level and the index, so tests can work
// out the expected value themselves. For "a" at wep64, index 0 starts from 97, and 97 % 16 = 1,
// giving 123456789A. Index 1 adds 7 and gives 89ABCDEF01. An empty phrase counts as zeros, so
// index 0 gives 0123456789.
std::string PhraseKey(const std::string& phrase, int level, int index) {
    static const char digits[] = "0123456789ABCDEF";
    const std::size_t length = level == wep64 ? 10 : 26;
    std::string key;
    for (std::size_t i = 0; key.size() < length; ++i) {
        const auto byte = static_cast<unsigned>(
            (phrase.empty() ? 0 : static_cast<unsigned char>(phrase[i % phrase.size()])) + i +
            static_cast<unsigned>(index) * 7);
        key += digits[byte % 16];
    }
    return key;
}

NDIS_WLAN_BSSID_EX Site(const char* ssid, std::uint8_t lastMacByte, std::uint32_t privacy,
                        std::int32_t mode, std::int32_t type) {
    NDIS_WLAN_BSSID_EX entry{};
    entry.Length = sizeof entry;
    // Only the last byte differs between sites, so two entries made with the same one share an
    // address.
    const std::uint8_t mac[6] = {0x00, 0x14, 0xBF, 0x10, 0x00, lastMacByte};
    std::memcpy(entry.MacAddress, mac, sizeof mac);
    entry.Ssid.SsidLength = static_cast<std::uint32_t>(std::strlen(ssid));
    std::memcpy(entry.Ssid.Ssid, ssid, std::min<std::size_t>(entry.Ssid.SsidLength, 32));
    entry.Privacy = privacy;
    entry.NetworkTypeInUse = type;
    entry.Configuration.DSConfig = 2437000; // channel 6
    entry.InfrastructureMode = mode;
    return entry;
}

} // namespace detect_test
