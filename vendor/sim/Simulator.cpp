// The simulated adapter: its world, detection, device queries, profiles and
// status.

#include "vendor/sim/Simulator.h"

#include "vendor/sim/Regulatory.h"

#include <algorithm>
#include <cstring>

namespace vantorsim {

Simulator& Simulator::Instance() {
    static Simulator simulator;
    return simulator;
}

// ---------------------------------------------------------------------------
// World

void Simulator::OpenWorld() {
    // Set before anything can fail, so a failed start is not repeated on each call. Without a data
    // folder store_ stays null and Refresh returns early; when Open fails, store_ remains and
    // Refresh can still pick the world up once the state file parses.
    opened_ = true;
    std::string error;
    // Kept even when it cannot be made now: the profile store looks at it
    // again on every use, and never takes another folder in its place.
    dataDir_ = DataDirectoryPath(error).value_or("");
    const auto dir = DataDirectory(error);
    const auto state = StatePath(error);
    if (!dir || !state) {
        SimLog("no data folder: %s", error.c_str());
        return;
    }
    store_ = std::make_unique<StateStore>(*state, ScenarioPath(LibraryFolder()));
    auto world = store_->Open(error);
    if (!world) {
        SimLog("no world: %s", error.c_str());
        return;
    }
    world_ = std::move(*world);
    InstallDriverFiles(world_);
    // The counter in the file is the baseline: resumes from before this process started must not
    // drop anything.
    seenResumes_ = world_.resumes;
    wzcRunning_ = world_.wirelessService;
    SimLog("world of %s: %zu adapters, %zu networks", store_->Scenario().c_str(),
           world_.adapters.size(), world_.networks.size());
}

// The calls below run this first, so each works on the present state of the world. After a change
// of the state file one of three things follows: a resume drops link and settings, a missing
// adapter does the same, and otherwise Associate works out the link again. A reload replaces
// world_, so earlier pointers into its adapters are no longer valid.
void Simulator::Refresh() {
    if (!opened_) {
        OpenWorld();
    }
    if (!store_ || !store_->ReloadIfChanged(world_)) {
        return;
    }
    // Any difference counts, not just a rise, because a state rebuilt from the scenario starts
    // again at 0: going from 3 to 0 also drops the link.
    if (world_.resumes != seenResumes_) {
        // Back from standby: the adapter starts without its settings.
        seenResumes_ = world_.resumes;
        SimLog("resume: link and settings dropped");
        DropLink(true);
        scan_.clear();
        return;
    }
    if (!CurrentAdapter()) {
        if (desired_ || link_.up) {
            SimLog("adapter gone: link and settings dropped");
        }
        DropLink(true);
        scan_.clear();
        return;
    }
    Associate();
}

// With no adapter detected yet, the first plugged one serves without being remembered, so the
// choice can move when the world changes. A remembered id whose adapter is unplugged gives null,
// never another adapter. The pointer aims into world_ and lasts until the next reload.
SimAdapter* Simulator::CurrentAdapter() {
    if (currentHwid_.empty()) {
        for (SimAdapter& a : world_.adapters) {
            if (a.plugged) {
                return &a;
            }
        }
        return nullptr;
    }
    SimAdapter* a = world_.FindAdapter(currentHwid_);
    return a && a->plugged ? a : nullptr;
}

// While vanish_ is above 0 the adapter counts as absent though it is plugged in; asking here does
// not use up a probe.
bool Simulator::Present() {
    return vanish_ == 0 && CurrentAdapter() != nullptr;
}

// ---------------------------------------------------------------------------
// Start-up

std::int32_t Simulator::Initial() {
    Refresh();
    return 1;
}

std::int32_t Simulator::SetProfileDir(const char* root) {
    Refresh();
    // A root that cannot be used stays the root: the store reads as
    // incomplete rather than another root's folder standing in for it.
    rootGiven_ = true;
    const std::string text = root && *root ? root : "Default";
    return profiles_.SetRoot(dataDir_, text) ? 1 : 0;
}

void Simulator::EnsureProfileRoot() {
    // SetProfileDir sets rootGiven_, so the default is applied once, and a root given earlier,
    // even an unusable one, is kept.
    if (!rootGiven_) {
        SetProfileDir(nullptr); // a program that gives none has the root "Default"
    }
}

// ---------------------------------------------------------------------------
// Detection and device queries

std::int32_t Simulator::EnumAvailableDevice(std::int32_t index, WLDevice* device) {
    Refresh();
    if (!device || index < 0) {
        return 0;
    }
    std::int32_t i = 0;
    for (const SimAdapter& a : world_.adapters) {
        // Unplugged adapters take no index, since i advances only after a.plugged holds: with A
        // plugged, B unplugged and C plugged, index 1 gives C.
        if (a.plugged && i++ == index) {
            CopyToField(device->HWID, sizeof device->HWID, a.hwid);
            CopyToField(device->Desc, sizeof device->Desc, a.description);
            return 1;
        }
    }
    return 0;
}

// Chooses the adapter the other calls work on. HWID is both input and output: an id asks for that
// adapter, an empty one for the first plugged adapter, whose id is written back. A failed search
// leaves currentHwid_ and the link as they were.
std::int32_t Simulator::DevDetect(WLDevice* device) {
    Refresh();
    if (!device) {
        return 0;
    }
    if (vanish_ > 0) {
        // Each probe uses up one absence: after DropAdapter(2) two calls fail and the third
        // searches again.
        --vanish_;
        return 0;
    }
    const std::string hwid = FromField(device->HWID, sizeof device->HWID);
    const SimAdapter* found = nullptr;
    for (const SimAdapter& a : world_.adapters) {
        if (a.plugged && (hwid.empty() || SameTextAscii(a.hwid, hwid))) {
            found = &a;
            break;
        }
    }
    if (!found) {
        return 0;
    }
    // Has to come before currentHwid_ is overwritten. A first detection, with no id remembered,
    // keeps what is set.
    if (!SameTextAscii(found->hwid, currentHwid_) && !currentHwid_.empty()) {
        DropLink(true); // another adapter: the settings of the last one do not carry over
    }
    currentHwid_ = found->hwid;
    // Asked without an id, the library names the adapter it found, so the
    // caller has an id for the device's settings.
    if (hwid.empty()) {
        CopyToField(device->HWID, sizeof device->HWID, found->hwid);
    }
    CopyToField(device->Desc, sizeof device->Desc, found->description);
    return 1;
}

std::int32_t Simulator::QueryOID(std::uint32_t oid, void* buffer, std::uint32_t length,
                                 std::uint32_t* written) {
    Refresh();
    if (!Present()) {
        return kNdisAdapterNotFound;
    }
    const SimAdapter& a = *CurrentAdapter();
    std::uint8_t value[8] = {};
    std::uint32_t need = 0;
    switch (oid) {
    case OID_802_3_PERMANENT_ADDRESS:
    case OID_802_3_CURRENT_ADDRESS:
        std::copy(a.mac.begin(), a.mac.end(), value);
        need = 6;
        break;
    case OID_GEN_MEDIA_CONNECT_STATUS: {
        const std::uint32_t state = link_.up ? NdisMediaStateConnected : NdisMediaStateDisconnected;
        std::memcpy(value, &state, 4);
        need = 4;
        break;
    }
    case OID_VANTOR_ANTENNA:
        value[0] = antenna_;
        need = 1;
        break;
    default:
        return kNdisNotSupported;
    }
    // Reported before the size check, so a caller can pass a null buffer to learn the size and
    // then ask again: a MAC address reports 6 along with kNdisBufferTooShort.
    if (written) {
        *written = need;
    }
    if (!buffer || length < need) {
        return kNdisBufferTooShort;
    }
    std::memcpy(buffer, value, need);
    return kNdisSuccess;
}

std::int32_t Simulator::SetOID(std::uint32_t oid, const void* buffer, std::uint32_t length) {
    Refresh();
    if (!Present()) {
        return kNdisAdapterNotFound;
    }
    if (oid != OID_VANTOR_ANTENNA) {
        return kNdisNotSupported;
    }
    if (!buffer || length < 1) {
        return kNdisBufferTooShort;
    }
    antenna_ = *static_cast<const std::uint8_t*>(buffer);
    return kNdisSuccess;
}

// The caller's buffer must hold kDomainTextSize bytes, as CopyToField zeroes the whole width. A
// domain from SetDomain wins over the adapter's own; without an adapter the text is empty and the
// result 0, even when an override is set.
std::int32_t Simulator::GetDomain(char* domain) {
    Refresh();
    if (!domain) {
        return 0;
    }
    if (!Present()) {
        domain[0] = '\0';
        return 0;
    }
    CopyToField(domain, kDomainTextSize,
                domainOverride_.empty() ? CurrentAdapter()->domain : domainOverride_);
    return 1;
}

std::int32_t Simulator::SetDomain(const char* domain) {
    Refresh();
    if (!domain || !IsKnownDomain(domain)) {
        return 0;
    }
    domainOverride_ = AsciiUpper(domain);
    return 1;
}

std::int32_t Simulator::GetDriverPath(char* path) {
    Refresh();
    if (!path) {
        return 0;
    }
    if (!Present()) {
        path[0] = '\0';
        return 0;
    }
    CopyToField(path, kDriverPathSize, CurrentAdapter()->driver);
    return 1;
}

// ---------------------------------------------------------------------------
// Profiles

std::int32_t Simulator::GetProfile(const char* name, WLProfile* profile) {
    Refresh();
    EnsureProfileRoot();
    if (!name || !profile) {
        return 0;
    }
    // Read into a local first, so a failed lookup leaves the caller's profile unchanged.
    WLProfile stored;
    if (!profiles_.Get(name, stored)) {
        return 0;
    }
    *profile = stored;
    return 1;
}

std::int32_t Simulator::SetProfile(const char* name, const WLProfile* profile) {
    Refresh();
    EnsureProfileRoot();
    if (!name || !*name || !profile) {
        return 0;
    }
    return profiles_.Set(name, *profile) ? 1 : 0;
}

std::int32_t Simulator::EnumProfiles(std::int32_t index, char* name) {
    Refresh();
    EnsureProfileRoot();
    if (!name) {
        return 0;
    }
    // A negative index skips the store and ends in 0, never in -1.
    const auto found = index < 0 ? std::nullopt : profiles_.NameAt(index);
    if (!found) {
        // Past the last profile listed: -1 tells that the store could not be
        // read completely (more may be stored), 0 that there are no more.
        name[0] = '\0';
        return index >= 0 && !profiles_.ReadCompletely() ? -1 : 0;
    }
    CopyToField(name, kProfileNameBufferSize, *found);
    return 1;
}

std::int32_t Simulator::DeleteProfile(const char* name) {
    Refresh();
    EnsureProfileRoot();
    return name && profiles_.Delete(name) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Status

std::int32_t Simulator::GetWLANStatus(std::int32_t* more, WLStatus* status) {
    Refresh();
    if (more) {
        *more = 0;
    }
    if (!status || !Present()) {
        return 0;
    }
    // Every answered call advances tick_, which feeds the signal drift and the traffic below:
    // while a link is up, polling more often makes the counters grow faster, and the same world
    // and calls give the same numbers.
    ++tick_;
    WLStatus s{};
    s.MediaState = NdisMediaStateDisconnected;
    if (link_.up && desired_) {
        const SimNetwork& n = link_.network;
        const int bands = UsableBands(*desired_, *CurrentAdapter());
        std::copy(n.bssid.begin(), n.bssid.end(), s.Bssid);
        s.Ssid.SsidLength = static_cast<std::uint32_t>(std::min<std::size_t>(n.ssid.size(), 32));
        std::memcpy(s.Ssid.Ssid, n.ssid.data(), s.Ssid.SsidLength);
        const int rssi = link_.kind == LinkKind::SoftAP
                             ? -30
                             : std::clamp(n.signal + Drift(n.bssid, tick_), -100, -10);
        s.Rssi = rssi;
        // Mix(...) % 4 takes off 0 to 3 more, so an rssi of -60 gives -64 to -67; near the bottom
        // the clamp holds it at -100.
        s.LinkQuality =
            std::clamp(rssi - 4 - static_cast<int>(Mix(world_.seed, tick_, 7) % 4), -100, -10);
        s.InfrastructureMode =
            link_.kind == LinkKind::AdHoc ? Ndis802_11IBSS : Ndis802_11Infrastructure;
        s.Frequency = ChannelToFrequency(n.channel);
        s.AuthenticationMode = desired_->AuthenticationMode;
        s.EncryptionMethod = desired_->EncryptionMethod;
        s.NetworkTypeInUse = NetworkTypeFor(n, bands);
        const bool ofdm = s.NetworkTypeInUse != Ndis802_11DS;
        int rate = ofdm ? (rssi > -60   ? 108
                           : rssi > -70 ? 72
                           : rssi > -80 ? 36
                                        : 12)
                        : (rssi > -70   ? 22
                           : rssi > -80 ? 11
                                        : 4);
        // The profile's rate can lower the result but not raise it, and 0, negative values and 15
        // set no limit. At an rssi of -65 with ofdm the link gives 72: a TxRate of 22 reports 22,
        // one of 108 still 72.
        if (desired_->TxRate > 0 && desired_->TxRate != 15 && desired_->TxRate < rate) {
            rate = desired_->TxRate;
        }
        s.TxRate = static_cast<std::uint8_t>(rate);
        const std::uint64_t rx = 1500 + Mix(world_.seed, tick_, 1) % 60000;
        const std::uint64_t tx = 500 + Mix(world_.seed, tick_, 2) % 20000;
        link_.rxBytes += rx;
        link_.txBytes += tx;
        // The + 1 makes each poll count at least one packet: 1500 bytes received give 1500 / 1200
        // + 1 = 2, and 500 sent give 1.
        link_.rxPackets += rx / 1200 + 1;
        link_.txPackets += tx / 1200 + 1;
        s.RxBytes = link_.rxBytes;
        s.TxBytes = link_.txBytes;
        s.TotalRx = link_.rxPackets;
        s.TotalTx = link_.txPackets;
        s.MediaState = NdisMediaStateConnected;
        s.TxPowerLevel = desired_->TxPowerLevel;
    }
    std::memcpy(status, &s, sizeof s);
    // SetMoreData(2) makes the next two answered calls report more; each uses one up even when the
    // caller passes a null pointer for it.
    if (moreData_ > 0) {
        --moreData_;
        if (more) {
            *more = 1;
        }
    }
    return 1;
}

// Turns a profile into a status without changing the link. The settings travel inside the status
// as the apply block, which SetWLANStatus takes out again.
std::int32_t Simulator::ProfileToStatus(const WLProfile* profile, WLStatus* status) {
    Refresh();
    if (!profile || !status) {
        return 0;
    }
    WLStatus s{};
    const std::string ssid = FromField(profile->Ssid1, sizeof profile->Ssid1);
    s.Ssid.SsidLength = static_cast<std::uint32_t>(std::min<std::size_t>(ssid.size(), 32));
    std::memcpy(s.Ssid.Ssid, ssid.data(), s.Ssid.SsidLength);
    s.InfrastructureMode = profile->NetworkMode;
    s.AuthenticationMode = profile->AuthenticationMode;
    s.EncryptionMethod = profile->EncryptionMethod;
    s.NetworkTypeInUse = profile->AdHocBand;
    s.Frequency = ChannelToFrequency(profile->Channel);
    // Clamped before narrowing to a byte: 300 becomes 255, where a bare cast would give 44.
    s.TxRate = static_cast<std::uint8_t>(std::clamp(profile->TxRate, 0, 255));
    s.MediaState = NdisMediaStateDisconnected;
    s.TxPowerLevel = profile->APtxPwrLevel;
    StoreApplyBlock(s, MakeApplyBlock(*profile));
    std::memcpy(status, &s, sizeof s);
    return 1;
}

// Returns 1 once the settings are taken, while *result tells whether a link came up at once. A
// refused status or a missing adapter leaves the present link and settings alone.
std::int32_t Simulator::SetWLANStatus(std::int32_t* result, WLStatus* status) {
    Refresh();
    if (result) {
        *result = 0;
    }
    if (!status) {
        return 0;
    }
    const auto block = LoadApplyBlock(*status);
    if (!block) {
        SimLog("apply refused: the status was not made from a profile");
        return 0;
    }
    if (!Present()) {
        SimLog("apply refused: no adapter");
        return 0;
    }
    // The order matters: the new settings are stored, the old ad-hoc cell and link go next, and
    // Associate then works from desired_. DropLink gets false so that the settings just stored
    // survive it.
    desired_ = *block;
    ownCell_.reset();
    DropLink(false);
    if (block->FuncMode == pkAP) {
        apFilterMode_ = block->MacFilterMode;
        std::memcpy(apFilter_, block->MacFilter, sizeof apFilter_);
    }
    Associate();
    if (result) {
        *result = link_.up ? 1 : 0;
    }
    return 1;
}

// Succeeds without a link or adapter too. The settings go with the link, so GetCurrentProfile has
// nothing to return until the next SetWLANStatus.
std::int32_t Simulator::Disconnect() {
    Refresh();
    DropLink(true);
    return 1;
}

std::int32_t Simulator::GetCurrentProfile(WLProfile* profile) {
    Refresh();
    if (!profile || !desired_) {
        return 0;
    }
    // The settings in use, without any key or password.
    WLProfile p{};
    p.FuncMode = desired_->FuncMode;
    p.NetworkMode = desired_->NetworkMode;
    p.ABGMode = desired_->ABGMode;
    p.AdHocBand = desired_->AdHocBand;
    p.Channel = desired_->Channel;
    p.TxRate = desired_->TxRate;
    p.AuthenticationMode = desired_->AuthenticationMode;
    p.EncryptionMethod = desired_->EncryptionMethod;
    p.WEPEncryptionLevel = desired_->WEPLevel;
    p.WEPKeyFormat = kfHex;
    p.DefaultKey = desired_->DefaultKey;
    p.WPAEncryptionType = desired_->WPACipher;
    p.MS8021xAuthMode = desired_->EapMethod;
    // The reads stop at the first zero or after 65 and 33 bytes; CopyToField then cuts to the
    // width of the target field.
    CopyToField(p.ProfileName, sizeof p.ProfileName, FromField(desired_->ProfileName, 65));
    CopyToField(p.Ssid1, sizeof p.Ssid1, FromField(desired_->Ssid, 33));
    CopyToField(p.NI.sz_CurProfile, sizeof p.NI.sz_CurProfile,
                FromField(desired_->ProfileName, 65));
    *profile = p;
    return 1;
}

} // namespace vantorsim
