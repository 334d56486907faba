#pragma once
// The simulated adapter: which adapter the program uses, its link, scans,
// addresses, services and the profile store, in the world of the state file.
// One instance per process; every member is called with its mutex held (see
// Exports.cpp), except the pure conversions, which do not touch it.

#include "vendor/include/VantorSim.h"
#include "vendor/include/VantorWLTypes.h"
#include "vendor/sim/ApplyBlock.h"
#include "vendor/sim/ProfileStore.h"
#include "vendor/sim/StateStore.h"
#include "vendor/sim/World.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorsim {

// NDIS status values of the OID calls.
constexpr std::int32_t kNdisSuccess = 0;
constexpr std::int32_t kNdisFailure = static_cast<std::int32_t>(0xC0000001u);
constexpr std::int32_t kNdisNotSupported = static_cast<std::int32_t>(0xC00000BBu);
constexpr std::int32_t kNdisAdapterNotFound = static_cast<std::int32_t>(0xC0010006u);
constexpr std::int32_t kNdisBufferTooShort = static_cast<std::int32_t>(0xC0010016u);

// How the profile store follows other processes' changes: by the kernel's
// change notices, unless VANTORSIM_NO_NOTICES is set to a non-empty value (a
// test switch standing for a system whose notices are unavailable).
ProfileIndex::Options ProfileStoreOptions();

class Simulator {
public:
    static Simulator& Instance();
    std::mutex& Mutex() { return mutex_; }

    // Start-up
    std::int32_t Initial();
    std::int32_t SetProfileDir(const char* root);

    // Detection and device queries
    std::int32_t EnumAvailableDevice(std::int32_t index, WLDevice* device);
    std::int32_t DevDetect(WLDevice* device);
    std::int32_t QueryOID(std::uint32_t oid, void* buffer, std::uint32_t length,
                          std::uint32_t* written);
    std::int32_t SetOID(std::uint32_t oid, const void* buffer, std::uint32_t length);
    std::int32_t GetDomain(char* domain);
    std::int32_t SetDomain(const char* domain);
    std::int32_t GetDriverPath(char* path);

    // Scans and lists
    std::int32_t SiteSurveyScan();
    std::int32_t SiteSurveyGet(void* buffer, std::uint32_t* length);
    std::int32_t AllowedChannels(std::int32_t* channels, std::int32_t band, const char* domain,
                                 bool softAP);
    std::int32_t EnumCertificates(CertInfo** list, std::int32_t kind);
    std::int32_t GetAPStationList(std::uint8_t* stations);

    // Link
    std::int32_t GetWLANStatus(std::int32_t* more, WLStatus* status);
    std::int32_t ProfileToStatus(const WLProfile* profile, WLStatus* status);
    std::int32_t SetWLANStatus(std::int32_t* result, WLStatus* status);
    std::int32_t Disconnect();
    std::int32_t GetCurrentProfile(WLProfile* profile);

    // Profiles
    std::int32_t GetProfile(const char* name, WLProfile* profile);
    std::int32_t SetProfile(const char* name, const WLProfile* profile);
    std::int32_t EnumProfiles(std::int32_t index, char* name);
    std::int32_t DeleteProfile(const char* name);

    // Addresses
    std::int32_t GetNetworkInfo(NetworkInfo* info);
    std::int32_t SetNetworkInfo(const NetworkInfo* info);
    std::int32_t IPRelease();
    std::int32_t IPRenew();

    // Services and the soft access point's filter
    std::int32_t GetZeroConfig();
    std::int32_t SetZeroConfig(std::int32_t enable);
    std::int32_t GetWZCService();
    std::int32_t SetWZCService(std::int32_t start);
    std::int32_t GetAPFilterMode();
    std::int32_t SetAPFilterMode(std::int32_t mode);
    std::int32_t GetAPFilterList(std::uint8_t* list);
    std::int32_t SetAPFilterList(const std::uint8_t* list, std::int32_t count);

    // Test hooks and the IP helper backend
    void SetMoreData(std::int32_t n) { moreData_ = n > 0 ? n : 0; }
    void SetScanScript(const void* entries, std::int32_t count);
    void DropAdapter(std::int32_t probes) { vanish_ = probes > 0 ? probes : 0; }
    std::int32_t DriverFileVersion(const char* path, std::uint32_t* ms, std::uint32_t* ls);
    std::int32_t IpAdapters(VantorSimIpAdapter* list, std::int32_t capacity);
    std::int32_t IpRelease(std::int32_t index);
    std::int32_t IpRenew(std::int32_t index);

private:
    // Gives the root "Default" when the program gave none.
    void EnsureProfileRoot();
    enum class LinkKind { Station, AdHoc, SoftAP };
    struct Link {
        bool up = false;
        LinkKind kind = LinkKind::Station;
        SimNetwork network; // the network joined, the own ad-hoc cell or the soft AP
        std::uint64_t rxBytes = 0, txBytes = 0, rxPackets = 0, txPackets = 0;
    };
    struct Addressing {
        bool fixed = false; // the addresses of the configured block are used
        NetworkInfo configured{};
        bool leased = false;
        IPv4 ip{}, mask{}, gateway{}, dns1{}, dns2{}, dhcpServer{};
    };

    Simulator() = default;

    // Loads the world on first use and follows the state file afterwards.
    void Refresh();
    void OpenWorld();
    SimAdapter* CurrentAdapter();
    bool Present();
    void DropLink(bool forgetSettings);
    void Associate();
    std::optional<Link> FindStationLink(const ApplyBlock& b, const SimAdapter& a);
    std::optional<Link> FindAdHocLink(const ApplyBlock& b, const SimAdapter& a);
    std::optional<Link> SoftAPLink(const ApplyBlock& b, const SimAdapter& a);
    // Empty when the network takes the settings, else why not.
    std::string Refusal(const ApplyBlock& b, const SimNetwork& n);
    int NetworkTypeFor(const SimNetwork& n, int bands) const;
    int UsableBands(const ApplyBlock& b, const SimAdapter& a) const;
    void Lease();
    int Drift(const Mac& bssid, std::uint64_t salt) const;
    NDIS_WLAN_BSSID_EX Entry(const SimNetwork& n) const;
    const Pmk* NetworkPmk(const SimNetwork& n);
    bool StationAllowed(const Mac& mac) const;

    std::mutex mutex_;
    std::unique_ptr<StateStore> store_;
    std::string dataDir_;
    World world_;
    bool opened_ = false;
    std::uint64_t seenResumes_ = 0;

    std::string currentHwid_; // the adapter last detected; empty: the first plugged one
    std::string domainOverride_;
    int vanish_ = 0; // detection probes the adapter stays away
    std::optional<ApplyBlock> desired_;
    std::optional<SimNetwork> ownCell_;
    Link link_;
    Addressing addr_;
    std::uint64_t tick_ = 0;
    std::vector<NDIS_WLAN_BSSID_EX> scan_;
    std::optional<std::vector<NDIS_WLAN_BSSID_EX>> scanScript_;
    std::vector<CertInfo> certificates_;
    std::map<std::pair<std::string, std::string>, Pmk> pmkCache_;
    ProfileStore profiles_{ProfileStoreOptions()};
    bool rootGiven_ = false; // a profile root was given, usable or not
    bool wzcRunning_ = true;
    bool zeroConfig_ = false;
    std::uint8_t antenna_ = 4;
    std::int32_t apFilterMode_ = mfDisable;
    std::uint8_t apFilter_[16][6] = {};
    std::int32_t moreData_ = 0;
};

// Appends a line to the file named by VANTORSIM_LOG, when set. Callers never
// pass a key, pass phrase or password.
[[gnu::format(printf, 1, 2)]] void SimLog(const char* format, ...);

// The folder this library was loaded from.
std::string LibraryFolder();

// Writes the simulated driver file of every adapter into the Windows folder
// of the stand-in ($TORVANE_WINDIR, else the library's folder), each carrying
// its version as the version-resource stand-in reads it.
void InstallDriverFiles(const World& world);

} // namespace vantorsim
