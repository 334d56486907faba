// The radio side of the simulated adapter: joining networks, scans, channel
// lists, certificates and the stations of the soft access point.

#include "vendor/sim/Regulatory.h"
#include "vendor/sim/Simulator.h"

#include <algorithm>

namespace vantorsim {

namespace {

// The bands of a wireless mode (turbo bits left out); every band for a mode
// the table does not know.
int ModeBands(std::int32_t mode) {
    // The result is a bit mask. Callers intersect it with the adapter's bands, so a mode without a
    // case here ends up with whatever the adapter supports.
    switch (mode) {
    case wmB:
    case wmBTurbo:
        return kBandB;
    case wmA:
    case wmATurbo:
        return kBandA;
    case wmG:
    case wmGTurbo:
        return kBandG;
    case wmBG:
    case wmBGTurbo:
        return kBandB | kBandG;
    case wmAG:
    case wmAGTurbo:
        return kBandA | kBandG;
    case wmAB:
    case wmABTurbo:
        return kBandA | kBandB;
    default:
        return kBandA | kBandB | kBandG;
    }
}

// The comparison is case sensitive: "any" in small letters is the name of an ordinary network.
bool IsAnySsid(const std::string& ssid) {
    return ssid.empty() || ssid == "ANY";
}

// Gives the security code for a network that the adapter itself opens, a soft access point or its
// own cell. WPA2-PSK with wcAES gives 123, with any other cipher 120. A method without a case
// gives 0, the code FindStationLink demands when the profile names no SSID.
std::uint32_t CodeOf(const ApplyBlock& b) {
    const bool aes = b.WPACipher == wcAES;
    switch (b.EncryptionMethod) {
    case stWEP:
        return 1;
    case stWPAPSK:
        return aes ? 23 : 20;
    case stWPA2PSK:
        return aes ? 123 : 120;
    default:
        return 0;
    }
}

} // namespace

// The result is 0 when the profile's mode and the adapter share no band, for example wmA on an
// adapter that has only kBandB and kBandG.
int Simulator::UsableBands(const ApplyBlock& b, const SimAdapter& a) const {
    return ModeBands(b.ABGMode) & a.bands;
}

// An OFDM network at 2.4 GHz is reported as plain DS when kBandG is missing from bands. Other
// types pass through unchanged.
int Simulator::NetworkTypeFor(const SimNetwork& n, int bands) const {
    if (n.networkType == Ndis802_11OFDM24 && !(bands & kBandG)) {
        return Ndis802_11DS;
    }
    return n.networkType;
}

// Gives a repeatable offset from -3 to 3: the remainder 0 becomes -3 and 6 becomes 3. The address
// is packed into one number, first byte highest, so the same seed, address and salt give the same
// answer in every run.
int Simulator::Drift(const Mac& bssid, std::uint64_t salt) const {
    std::uint64_t key = 0;
    for (std::uint8_t byte : bssid) {
        key = (key << 8) | byte;
    }
    return static_cast<int>(Mix(world_.seed, key, salt) % 7) - 3;
}

// Derives the master key once per pass phrase and SSID, because the SSID is part of the
// derivation. The pointer leads into pmkCache_ and the cache keeps ownership. Null means that no
// key could be derived; that outcome is not cached, so the next call tries again.
const Pmk* Simulator::NetworkPmk(const SimNetwork& n) {
    const auto key = std::make_pair(n.passPhrase, n.ssid);
    auto it = pmkCache_.find(key);
    if (it == pmkCache_.end()) {
        const auto pmk = WpaPmk(n.passPhrase, n.ssid);
        if (!pmk) {
            return nullptr;
        }
        it = pmkCache_.emplace(key, *pmk).first;
    }
    return &it->second;
}

// Ends the link and, unless the address is fixed, the lease with it. With forgetSettings the
// wanted settings, the adapter's own cell and even a fixed address go too, so a following
// Associate has nothing to join. Without it desired_ stays and a later Associate can try again.
void Simulator::DropLink(bool forgetSettings) {
    if (link_.up) {
        SimLog("link to '%s' down", link_.network.ssid.c_str());
    }
    link_ = Link{};
    if (!addr_.fixed) {
        // The configured part has to be saved first, since resetting the whole structure would
        // wipe it along with the lease.
        const NetworkInfo configured = addr_.configured;
        addr_ = Addressing{};
        addr_.configured = configured;
    }
    if (forgetSettings) {
        desired_.reset();
        ownCell_.reset();
        addr_ = Addressing{};
    }
}

// An empty string means that the network accepts the settings; any other text is the reason, which
// the callers log. The network's security group decides which settings are compared, and the first
// mismatch ends the check.
std::string Simulator::Refusal(const ApplyBlock& b, const SimNetwork& n) {
    const SecurityGroup group = GroupOf(n.security);
    const std::int32_t enc = b.EncryptionMethod;
    // Only AES is told apart: any WPACipher other than wcAES matches any network whose code is not
    // an AES code.
    const auto cipherMatches = [&] { return (b.WPACipher == wcAES) == IsAesCode(n.security); };
    // Compares derived keys, as the block does not carry the pass phrase. HasPmk is tested first
    // because the bytes of Pmk mean nothing without it.
    const auto pskMatches = [&] {
        const Pmk* pmk = NetworkPmk(n);
        return b.HasPmk && pmk && std::equal(pmk->begin(), pmk->end(), b.Pmk);
    };
    // Checks in the order cipher, server, client. The client proves itself with a certificate
    // under eapTLS and with login name and password digest under every other EAP method.
    const auto dot1x = [&]() -> std::string {
        if (!cipherMatches()) {
            return "cipher differs";
        }
        // A profile that validates the server trusts only a server whose
        // certificate comes from its authority; one that does not (the
        // user chose "Trust Any") trusts any server.
        const std::string ca = FromField(b.CertAuthority, sizeof b.CertAuthority);
        // An empty authority on either side is a mismatch, so a profile without one cannot match a
        // network without one merely because both texts are empty.
        if (b.ValidateServerCert != 0 &&
            (ca.empty() || n.serverCA.empty() || !SameTextAscii(ca, n.serverCA))) {
            return "server certificate not trusted";
        }
        // The certificate must be of the personal kind, carry exactly the profile's name and come
        // from the issuer the network asks for. A network that names no issuer accepts none. Login
        // name and password play no part on this path.
        if (b.EapMethod == eapTLS) {
            const std::string name = FromField(b.Certificate, sizeof b.Certificate);
            for (const SimCertificate& c : world_.certificates) {
                if (c.kind == ckPersonal && c.name == name && !n.clientCertIssuer.empty() &&
                    SameTextAscii(c.issuer, n.clientCertIssuer)) {
                    return {};
                }
            }
            return "certificate not accepted";
        }
        const std::string login = FromField(b.LoginName, sizeof b.LoginName);
        for (const SimUser& u : n.users) {
            // The first user with this name decides. A wrong password ends the search, and a
            // second entry of the same name is not tried.
            if (SameTextAscii(u.name, login)) {
                const auto digest = Sha256(u.password);
                return std::equal(digest.begin(), digest.end(), b.PasswordDigest)
                           ? std::string()
                           : "wrong password";
            }
        }
        return "unknown user";
    };
    const auto any8021x = [&](std::initializer_list<std::int32_t> methods) {
        return std::find(methods.begin(), methods.end(), enc) != methods.end();
    };

    switch (group) {
    case SecurityGroup::Open:
        return enc == stNone ? std::string() : "network is open";
    case SecurityGroup::WEP: {
        if (enc != stWEP) {
            return "network uses WEP";
        }
        // The clamp keeps the index inside the four key slots: -1 becomes 0 and 7 becomes 3.
        const int k = std::clamp(b.DefaultKey, 0, 3);
        const auto apKey = FromHex(n.wepKeys[static_cast<std::size_t>(k)]);
        const auto length = static_cast<std::size_t>(b.WEPKeyLength[k]);
        // The lengths must agree before the bytes are compared, otherwise a 5 byte key would match
        // a 13 byte key that starts with the same bytes. A negative stored length turns into a
        // huge unsigned number and matches nothing.
        return apKey && !apKey->empty() && apKey->size() == length &&
                       std::equal(apKey->begin(), apKey->end(), b.WEPKey[k])
                   ? std::string()
                   : "WEP key differs";
    }
    case SecurityGroup::WPAPSK:
    case SecurityGroup::WPA2PSK:
    case SecurityGroup::MixedPSK: {
        // A mixed network takes either PSK type, while the other two groups take only their own.
        const bool typeOk = group == SecurityGroup::WPAPSK ? enc == stWPAPSK
                            : group == SecurityGroup::WPA2PSK
                                ? enc == stWPA2PSK
                                : (enc == stWPAPSK || enc == stWPA2PSK);
        if (!typeOk) {
            return "security type differs";
        }
        if (!cipherMatches()) {
            return "cipher differs";
        }
        return pskMatches() ? std::string() : "pre-shared key differs";
    }
    // stRADIUS and stLEAP suit all three 802.1x groups. stWPA and stWPA2 suit their own group and
    // the mixed one.
    case SecurityGroup::WPA8021x:
        return any8021x({stWPA, stRADIUS, stLEAP}) ? dot1x() : "security type differs";
    case SecurityGroup::WPA2_8021x:
        return any8021x({stWPA2, stRADIUS, stLEAP}) ? dot1x() : "security type differs";
    case SecurityGroup::Mixed8021x:
        return any8021x({stWPA, stWPA2, stRADIUS, stLEAP}) ? dot1x() : "security type differs";
    case SecurityGroup::Unknown:
        break;
    }
    return "unknown security code";
}

// Collects the infrastructure networks that fit by name, range and band, then takes the strongest
// one that Refusal accepts. A refused network does not end the search, so a weaker one of the same
// name can still be joined.
std::optional<Simulator::Link> Simulator::FindStationLink(const ApplyBlock& b,
                                                          const SimAdapter& a) {
    const std::string ssid = FromField(b.Ssid, sizeof b.Ssid);
    const int bands = UsableBands(b, a);
    std::vector<const SimNetwork*> candidates;
    for (const SimNetwork& n : world_.networks) {
        // Without a definite SSID only networks with security code 0 qualify, so such a profile
        // does not end up on a secured network. A definite SSID must match exactly, and its
        // security is left to Refusal.
        if (!n.adhoc && n.InRange() && n.UsableWith(bands) &&
            (IsAnySsid(ssid) ? n.security == 0 : n.ssid == ssid)) {
            candidates.push_back(&n);
        }
    }
    // The larger signal value comes first, so -50 precedes -70. The stable sort keeps the order of
    // world_.networks for equal signals, which makes the choice repeatable.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const SimNetwork* x, const SimNetwork* y) { return x->signal > y->signal; });
    // This text survives only when there are no candidates. Otherwise the log shows the refusal of
    // the last one tried, the weakest.
    std::string why = "no network in range";
    for (const SimNetwork* n : candidates) {
        why = Refusal(b, *n);
        if (why.empty()) {
            Link link;
            link.up = true;
            link.kind = LinkKind::Station;
            link.network = *n;
            return link;
        }
    }
    SimLog("no link to '%s': %s", ssid.c_str(), why.c_str());
    return std::nullopt;
}

// Joins an existing cell of the wanted name, or else the adapter's own. Unlike the station search,
// the first match in the order of world_.networks decides, whatever its signal. An empty SSID
// gives no link, as a cell needs a name.
std::optional<Simulator::Link> Simulator::FindAdHocLink(const ApplyBlock& b, const SimAdapter& a) {
    const std::string ssid = FromField(b.Ssid, sizeof b.Ssid);
    if (ssid.empty()) {
        return std::nullopt;
    }
    const int bands = UsableBands(b, a);
    for (const SimNetwork& n : world_.networks) {
        if (n.adhoc && n.InRange() && n.UsableWith(bands) && n.ssid == ssid) {
            const std::string why = Refusal(b, n);
            if (!why.empty()) {
                SimLog("no link to cell '%s': %s", ssid.c_str(), why.c_str());
                return std::nullopt; // a cell of that name exists: no second one is made
            }
            Link link;
            link.up = true;
            link.kind = LinkKind::AdHoc;
            link.network = n;
            return link;
        }
    }
    // Once stored, the cell is handed out again unchanged, so repeated calls give the same BSSID
    // and Associate keeps the running link.
    if (!ownCell_) {
        // No cell of that name in range: the adapter starts one.
        SimNetwork cell;
        cell.id = "own cell";
        cell.ssid = ssid;
        cell.adhoc = true;
        // A 5 GHz cell needs kBandA; for any other request one of the two 2.4 GHz bands is enough.
        const int wanted = b.AdHocBand == Ndis802_11OFDM5 ? kBandA : kBandB | kBandG;
        if (!(bands & wanted)) {
            SimLog("no link: the adapter cannot start a cell in that band");
            return std::nullopt;
        }
        const bool fiveGHz = b.AdHocBand == Ndis802_11OFDM5;
        // The profile's channel counts only if it lies in the requested band. Channel 11 is kept
        // for a 2.4 GHz cell, but a 5 GHz cell falls back to 36. Zero or a negative channel gives
        // the default of the band, 36 or 6.
        cell.channel = b.Channel > 0 && Is24GHzChannel(b.Channel) != fiveGHz ? b.Channel
                       : fiveGHz                                             ? 36
                                                                             : 6;
        cell.networkType = fiveGHz                                            ? Ndis802_11OFDM5
                           : b.AdHocBand == Ndis802_11DS || !(bands & kBandG) ? Ndis802_11DS
                                                                              : Ndis802_11OFDM24;
        const std::uint64_t h = Mix(world_.seed, HashText(ssid));
        // The first byte 0x02 marks a locally administered unicast address, which cannot clash
        // with one assigned by a manufacturer. The rest comes from the seed and the SSID, so a
        // cell of the same name gets the same address again.
        cell.bssid = {0x02,
                      static_cast<std::uint8_t>(h >> 8),
                      static_cast<std::uint8_t>(h >> 16),
                      static_cast<std::uint8_t>(h >> 24),
                      static_cast<std::uint8_t>(h >> 32),
                      static_cast<std::uint8_t>(h >> 40)};
        cell.signal = -40;
        cell.security = CodeOf(b);
        ownCell_ = cell;
        SimLog("started cell '%s' on channel %d", ssid.c_str(), cell.channel);
    }
    Link link;
    link.up = true;
    link.kind = LinkKind::AdHoc;
    link.network = *ownCell_;
    return link;
}

// Builds the link from the settings alone, with no search for a network and no call of Refusal.
// Only wmA and wmATurbo open the access point at 5 GHz. A mixed mode such as wmAG means 2.4 GHz,
// and is turned down on an adapter that has only kBandA.
std::optional<Simulator::Link> Simulator::SoftAPLink(const ApplyBlock& b, const SimAdapter& a) {
    const std::string ssid = FromField(b.Ssid, sizeof b.Ssid);
    const int bands = ModeBands(b.ABGMode) & a.bands;
    const bool fiveGHz = b.ABGMode == wmA || b.ABGMode == wmATurbo;
    if (ssid.empty() || !(bands & (fiveGHz ? kBandA : kBandB | kBandG))) {
        SimLog("soft AP not started: %s", ssid.empty() ? "no SSID" : "band not supported");
        return std::nullopt;
    }
    // A domain set at run time takes precedence over the adapter's own.
    const std::string domain = domainOverride_.empty() ? a.domain : domainOverride_;
    const auto allowed = APAllowedChannels(domain, fiveGHz ? 2 : 4);
    if (allowed.empty()) {
        return std::nullopt;
    }
    Link link;
    link.up = true;
    link.kind = LinkKind::SoftAP;
    link.network.id = "soft AP";
    link.network.ssid = ssid;
    link.network.bssid = a.mac;
    // A channel the domain does not allow is replaced by the first allowed one. The list is known
    // to have an entry here because of the check above.
    link.network.channel = std::find(allowed.begin(), allowed.end(), b.Channel) != allowed.end()
                               ? b.Channel
                               : allowed.front();
    link.network.networkType = fiveGHz                                       ? Ndis802_11OFDM5
                               : (b.ABGMode == wmB || b.ABGMode == wmBTurbo) ? Ndis802_11DS
                                                                             : Ndis802_11OFDM24;
    link.network.security = CodeOf(b);
    link.network.signal = -30;
    return link;
}

// Brings link_ in line with desired_ and the present adapter. The access point role is tested
// before the network mode, so NetworkMode has no say under pkAP. When nothing fits, the link is
// dropped but desired_ stays for a later attempt.
void Simulator::Associate() {
    SimAdapter* a = Present() ? CurrentAdapter() : nullptr;
    if (!desired_ || !a) {
        DropLink(false);
        return;
    }
    std::optional<Link> target;
    if (desired_->FuncMode == pkAP) {
        target = SoftAPLink(*desired_, *a);
    } else if (desired_->NetworkMode == Ndis802_11IBSS) {
        target = FindAdHocLink(*desired_, *a);
    } else {
        target = FindStationLink(*desired_, *a);
    }
    if (!target) {
        DropLink(false);
        return;
    }
    // The early return also skips Lease, so the address stays as it is. The BSSID alone would not
    // settle it, so the kind of link has to match too.
    if (link_.up && link_.kind == target->kind && link_.network.bssid == target->network.bssid) {
        link_.network = target->network; // same network: the link and its counters go on
        return;
    }
    link_ = *target;
    SimLog("link to '%s' (%s) up", link_.network.ssid.c_str(),
           FormatMac(link_.network.bssid).c_str());
    // Must follow the assignment of link_, from which Lease takes the kind of link and the subnet.
    Lease();
}

// Derives the address from the link and the adapter's MAC, so the same pair gets the same address
// each time. The old lease is cleared first, so every early return leaves zeros and not the
// addresses of an earlier network.
void Simulator::Lease() {
    addr_.leased = false;
    addr_.ip = addr_.mask = addr_.gateway = addr_.dns1 = addr_.dns2 = addr_.dhcpServer = IPv4{};
    if (addr_.fixed || !link_.up) {
        return;
    }
    const SimAdapter* a = CurrentAdapter();
    if (!a) {
        return;
    }
    const SimNetwork& n = link_.network;
    addr_.mask = {255, 255, 255, 0};
    if (link_.kind == LinkKind::SoftAP) {
        // Gateway, DNS and DHCP server stay zero, since the adapter is itself the access point.
        addr_.ip = {192, 168, 123, 1};
        addr_.leased = true;
        return;
    }
    if (link_.kind == LinkKind::AdHoc) {
        // No DHCP server in a cell: a link-local address.
        addr_.mask = {255, 255, 0, 0};
        // Setting the lowest bit keeps the last octet from being 0: a MAC byte of 0x00 gives 1 and
        // 0x10 gives 17.
        addr_.ip = {169, 254, a->mac[4], static_cast<std::uint8_t>(a->mac[5] | 1)};
        addr_.leased = true;
        return;
    }
    IPv4 net = n.subnet;
    // A network without a subnet gets one from its BSSID, with a third octet from 10 to 209. A
    // last byte of 255 gives 255 % 200 + 10 = 65.
    if (net == IPv4{}) {
        net = {192, 168, static_cast<std::uint8_t>(n.bssid[5] % 200 + 10), 0};
    }
    addr_.gateway = addr_.dhcpServer = addr_.dns1 = {net[0], net[1], net[2], 1};
    // The host part lies between 100 and 199, clear of the gateway at 1. A last MAC byte of 42
    // gives 142, and 250 gives 150.
    addr_.ip = {net[0], net[1], net[2], static_cast<std::uint8_t>(100 + a->mac[5] % 100)};
    addr_.leased = true;
}

} // namespace vantorsim
