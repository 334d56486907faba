/*
 * Looks up, classifies and writes out the simulated world. SerializeWorld turns a World into
 * sections of Key=Value lines, using BandsText for an adapter's bands, while GroupOf, IsAesCode
 * and the two key tests let callers judge security codes and key texts by one set of rules. The
 * lookups return pointers into the World's own vectors, so a pointer must not be kept once that
 * vector grows, shrinks or is replaced. Nothing here keeps state between calls.
 */
#include "vendor/sim/World.h"

#include "vendor/sim/Regulatory.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vantorsim {

// The first match wins. Hardware ids are compared through SameTextAscii, not byte for byte as
// SSIDs are; null means no match.
SimAdapter* World::FindAdapter(std::string_view hwid) {
    for (SimAdapter& a : adapters) {
        if (SameTextAscii(a.hwid, hwid)) {
            return &a;
        }
    }
    return nullptr;
}

// The comparison is exact, so "Home" and "home" are different networks. When several networks
// share an SSID the first is returned; a caller that wants them all must walk the list itself.
SimNetwork* World::FindNetwork(std::string_view ssid) {
    for (SimNetwork& n : networks) {
        if (n.ssid == ssid) {
            return &n;
        }
    }
    return nullptr;
}

// The letters come out in the order a, b, g, whatever the bit values: 0x5 (B and G) gives "bg",
// 0x7 gives "abg" and 0 gives an empty text.
std::string BandsText(int bands) {
    std::string out;
    if (bands & kBandA) {
        out += 'a';
    }
    if (bands & kBandB) {
        out += 'b';
    }
    if (bands & kBandG) {
        out += 'g';
    }
    return out;
}

bool IsWepKeyText(std::string_view text) {
    return (text.size() == 10 || text.size() == 26 || text.size() == 58) && IsHexDigits(text);
}

// The length decides the reading: 64 characters must be a hexadecimal key, while 8 to 63 are a
// pass phrase whose characters are not checked here.
bool IsWpaPassphrase(std::string_view text) {
    if (text.size() == 64) {
        return IsHexDigits(text);
    }
    return text.size() >= 8 && text.size() <= 63;
}

SecurityGroup GroupOf(std::uint32_t code) {
    // A span is six codes, base included: in(10) takes 10 to 15, and 16 ends up Unknown.
    const auto in = [code](std::uint32_t base) { return code >= base && code <= base + 5; };
    if (code == 0) {
        return SecurityGroup::Open;
    }
    if (code == 1) {
        return SecurityGroup::WEP;
    }
    if (in(10)) {
        return SecurityGroup::WPA8021x;
    }
    if (in(20) || code == 99) {
        return SecurityGroup::WPAPSK;
    }
    if (in(110)) {
        return SecurityGroup::WPA2_8021x;
    }
    if (in(120) || code == 199) {
        return SecurityGroup::WPA2PSK;
    }
    if (in(1010)) {
        return SecurityGroup::Mixed8021x;
    }
    if (in(1020) || code == 1099) {
        return SecurityGroup::MixedPSK;
    }
    return SecurityGroup::Unknown;
}

bool IsAesCode(std::uint32_t code) {
    const std::uint32_t digit = code % 10;
    return code != 99 && code != 199 && code != 1099 && (digit == 3 || digit == 4);
}

// Values are written raw, without escaping, so a line break inside one would start a line of its
// own; whoever fills a World must keep them out.
std::string SerializeWorld(const World& w) {
    std::ostringstream out;
    out << "; The live world of the simulated adapter library. Written by the library and by\n"
           "; vantorsim; edit the scenario instead and run \"vantorsim reset\".\n";
    out << "[World]\nSeed=" << w.seed << "\nVanishProbes=" << w.vanishProbes
        << "\nWirelessService=" << (w.wirelessService ? "running" : "stopped") << "\n";
    for (const SimAdapter& a : w.adapters) {
        out << "\n[Adapter " << a.id << "]\nHWID=" << a.hwid << "\nDescription=" << a.description
            << "\nMAC=" << FormatMac(a.mac) << "\nDomain=" << a.domain << "\nDriver=" << a.driver
            << "\nDriverVersion=" << a.driverVersion << "\nBands=" << BandsText(a.bands)
            << "\nPlugged=" << (a.plugged ? 1 : 0) << "\n";
    }
    for (const SimNetwork& n : w.networks) {
        out << "\n[Network " << n.id << "]\nSSID=" << n.ssid << "\nBSSID=" << FormatMac(n.bssid)
            << "\nChannel=" << n.channel << "\nBand="
            << (n.networkType == 1   ? "b"
                : n.networkType == 2 ? "a"
                                     : "g")
            << "\nMode=" << (n.adhoc ? "adhoc" : "infrastructure") << "\nSignal=" << n.signal
            << "\nSecurity=" << n.security << "\n";
        // Slots count from 0 but key names from 1: a network with just wepKeys[1] set writes a
        // single WEPKey2 line.
        for (std::size_t i = 0; i < 4; ++i) {
            if (!n.wepKeys[i].empty()) {
                out << "WEPKey" << i + 1 << "=" << n.wepKeys[i] << "\n";
            }
        }
        if (!n.passPhrase.empty()) {
            out << "PassPhrase=" << n.passPhrase << "\n";
        }
        for (const SimUser& u : n.users) {
            out << "User=" << u.name << ":" << u.password << "\n";
        }
        if (!n.clientCertIssuer.empty()) {
            out << "ClientCertIssuer=" << n.clientCertIssuer << "\n";
        }
        if (!n.serverCA.empty()) {
            out << "ServerCA=" << n.serverCA << "\n";
        }
        if (n.subnet != IPv4{}) {
            out << "Subnet=" << int(n.subnet[0]) << "." << int(n.subnet[1]) << "."
                << int(n.subnet[2]) << "\n";
        }
    }
    for (const SimCertificate& c : w.certificates) {
        out << "\n[Certificate " << c.id << "]\nKind=" << (c.kind == 1 ? "personal" : "authority")
            << "\nName=" << c.name << "\nIssuer=" << c.issuer << "\n";
    }
    for (const SimStation& s : w.stations) {
        out << "\n[Station " << s.id << "]\nMAC=" << FormatMac(s.mac) << "\n";
    }
    out << "\n[State]\nScenario=" << w.scenarioPath << "\nScenarioStamp=" << w.scenarioStamp
        << "\nGeneration=" << w.generation << "\nResumes=" << w.resumes << "\n";
    return out.str();
}

} // namespace vantorsim
