#pragma once
// The simulated radio world: adapters, access points and ad-hoc cells,
// certificates and the stations that join a soft access point. It is read
// from a scenario file and kept, while programs run, in a state file of the
// same text form (see vendor/README.md).

#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorsim {

// Band bits of an adapter, as the library's BandMask has them.
constexpr int kBandB = 0x1;
constexpr int kBandA = 0x2;
constexpr int kBandG = 0x4;

// A signal at or below this many dBm is out of range.
constexpr int kOutOfRangeDbm = -95;

struct SimAdapter {
    std::string id; // the section name
    std::string hwid;
    std::string description;
    Mac mac{};
    std::string domain = "FCC";
    std::string driver = "System32\\Drivers\\vantorwl.sys"; // relative to the Windows folder
    std::string driverVersion = "1.0.0.0";
    int bands = kBandB | kBandG;
    bool plugged = true;
};

struct SimUser {
    std::string name;
    std::string password;
};

struct SimNetwork {
    std::string id; // the section name
    std::string ssid;
    Mac bssid{};
    int channel = 6;
    int networkType = 3; // NDIS_802_11_NETWORK_TYPE: 1 b, 2 a, 3 g
    bool adhoc = false;
    int signal = -50;                   // dBm
    std::uint32_t security = 0;         // SiteSecurityCode
    std::array<std::string, 4> wepKeys; // hexadecimal digits, empty when unset
    std::string passPhrase;             // WPA pass phrase, or 64 hexadecimal digits
    std::vector<SimUser> users;         // 802.1x
    std::string clientCertIssuer;       // 802.1x TLS: issuer of the accepted personal certificates
    std::string serverCA; // 802.1x: the authority that issued the server's certificate
    IPv4 subnet{};        // first three numbers used; 0.0.0 = derived from the BSSID

    bool InRange() const { return signal > kOutOfRangeDbm; }
    // An adapter or profile with these bands can use the network (802.11g
    // networks also take 802.11b stations).
    bool UsableWith(int bands) const {
        return networkType == 2 ? (bands & kBandA) != 0 : (bands & (kBandB | kBandG)) != 0;
    }
};

struct SimCertificate {
    std::string id;
    int kind = 1; // 1 personal, 3 authority
    std::string name;
    std::string issuer;
};

struct SimStation {
    std::string id;
    Mac mac{};
};

struct World {
    std::uint64_t seed = 1;
    int vanishProbes = 2;        // detection probes the adapter is away after new IP settings
    bool wirelessService = true; // the system's wireless service runs at start
    std::vector<SimAdapter> adapters;
    std::vector<SimNetwork> networks;
    std::vector<SimCertificate> certificates;
    std::vector<SimStation> stations;
    // Kept in the state file only.
    std::string scenarioPath;
    std::string scenarioStamp;
    std::uint64_t generation = 0; // every change made by the tool counts up
    std::uint64_t resumes = 0;    // every power resume counts up

    SimAdapter* FindAdapter(std::string_view hwid);
    SimNetwork* FindNetwork(std::string_view ssid);
};

// What is wrong with a scenario or state text: the line (counted from 1), or
// 0 with the section (as "[Network n]") when the section as a whole is wrong.
struct ScenarioFault {
    int line = 0;
    std::string section;
    std::string what;
    // "line 4: what", or "[Network n] what".
    std::string Text() const;
};

// Reads a scenario or state text. On failure, fault (or error, its text) says
// where and what is wrong, and nothing is returned.
std::optional<World> ParseWorld(std::string_view text, ScenarioFault& fault);
std::optional<World> ParseWorld(std::string_view text, std::string& error);
// The text form of a world (the [State] section included).
std::string SerializeWorld(const World& world);

// "infrastructure"/"adhoc", "b"/"g"/"a", "abg" and such.
std::string BandsText(int bands);

// Parses a WEP key of 10, 26 or 58 hexadecimal digits (upper-cased), a
// WPA pass phrase of 8 to 63 characters or a key of 64 hexadecimal digits.
bool IsWepKeyText(std::string_view text);
bool IsWpaPassphrase(std::string_view text);

// The security groups of a site security code.
enum class SecurityGroup {
    Open,
    WEP,
    WPA8021x,
    WPAPSK,
    WPA2_8021x,
    WPA2PSK,
    Mixed8021x,
    MixedPSK,
    Unknown
};
SecurityGroup GroupOf(std::uint32_t code);
// True when the code's cipher is AES (last digit 3 or 4).
bool IsAesCode(std::uint32_t code);

} // namespace vantorsim
