// Scans, channel lists, certificates and the stations of the soft access
// point.

#include "vendor/sim/Regulatory.h"
#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vantorsim {

// ---------------------------------------------------------------------------
// Scans

NDIS_WLAN_BSSID_EX Simulator::Entry(const SimNetwork& n) const {
    NDIS_WLAN_BSSID_EX e{};
    e.Length = sizeof e;
    std::copy(n.bssid.begin(), n.bssid.end(), e.MacAddress);
    // An SSID longer than 32 bytes is cut, so the copy stays within the field; the bytes after a
    // shorter one stay zero.
    e.Ssid.SsidLength = static_cast<std::uint32_t>(std::min<std::size_t>(n.ssid.size(), 32));
    std::memcpy(e.Ssid.Ssid, n.ssid.data(), e.Ssid.SsidLength);
    e.Privacy = n.security;
    // The drift depends on tick_, which each successful scan raises, so the signal can move
    // between scans. A sum of -7 is reported as -10.
    e.Rssi = std::clamp(n.signal + Drift(n.bssid, tick_), -100, -10);
    e.NetworkTypeInUse = n.networkType;
    e.Configuration.Length = sizeof e.Configuration;
    e.Configuration.BeaconPeriod = 100;
    e.Configuration.DSConfig = ChannelToFrequency(n.channel);
    e.InfrastructureMode = n.adhoc ? Ndis802_11IBSS : Ndis802_11Infrastructure;
    static const std::uint8_t cck[] = {0x82, 0x84, 0x8B, 0x96};
    static const std::uint8_t ofdm[] = {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C};
    // r runs on through both loops, so the lists join without a gap. Ndis802_11OFDM5 gets only the
    // second list, Ndis802_11DS only the first, and other types get all 12 rates.
    std::size_t r = 0;
    if (n.networkType != Ndis802_11OFDM5) {
        for (std::uint8_t rate : cck) {
            e.SupportedRates[r++] = rate;
        }
    }
    if (n.networkType != Ndis802_11DS) {
        for (std::uint8_t rate : ofdm) {
            e.SupportedRates[r++] = rate;
        }
    }
    return e;
}

// Takes the snapshot that SiteSurveyGet later hands out. Without an adapter it returns before
// touching tick_ or scan_; otherwise tick_ goes up first, so all entries are built from the same
// new value.
std::int32_t Simulator::SiteSurveyScan() {
    Refresh();
    if (!Present()) {
        return 0;
    }
    ++tick_;
    const SimAdapter& a = *CurrentAdapter();
    scan_.clear();
    for (const SimNetwork& n : world_.networks) {
        if (n.InRange() && n.UsableWith(a.bands) && scan_.size() < kSiteSurveyMaxEntries) {
            scan_.push_back(Entry(n));
        }
    }
    return 1;
}

// The buffer receives a 4-byte count followed by the entries. *length is the buffer's size on
// entry and the bytes used on return. A scan script takes precedence over scan_ and is served even
// with no adapter present.
std::int32_t Simulator::SiteSurveyGet(void* buffer, std::uint32_t* length) {
    Refresh();
    if (!buffer || !length || *length < 4) {
        return 0;
    }
    const auto& entries = scanScript_ ? *scanScript_ : scan_;
    std::uint32_t count = 0;
    if (Present() || scanScript_) {
        // Only whole entries are handed out: a length of 500 has room for (500 - 4) / 120 = 4, and
        // 484 is reported back. The 120 must equal sizeof(NDIS_WLAN_BSSID_EX), which the copy
        // below uses.
        count = static_cast<std::uint32_t>(
            std::min<std::size_t>({entries.size(), kSiteSurveyMaxEntries, (*length - 4) / 120}));
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memcpy(out, &count, 4);
    if (count > 0) {
        std::memcpy(out + 4, entries.data(), count * sizeof(NDIS_WLAN_BSSID_EX));
    }
    *length = 4 + count * 120;
    return Present() || scanScript_ ? 1 : 0;
}

// There is no capacity argument, so channels must have room for the longest list. The domain is
// the caller's if given, else the override, else the adapter's own.
std::int32_t Simulator::AllowedChannels(std::int32_t* channels, std::int32_t band,
                                        const char* domain, bool softAP) {
    Refresh();
    if (!channels) {
        return 0;
    }
    std::string name = domain ? FromField(domain, kDomainTextSize) : std::string();
    const SimAdapter* a = Present() ? CurrentAdapter() : nullptr;
    if (name.empty() && a) {
        name = domainOverride_.empty() ? a->domain : domainOverride_;
    }
    // A band the adapter lacks yields no channels; values other than bmA and bmG are met by either
    // kBandB or kBandG. With no adapter present this check is skipped and the domain table alone
    // decides.
    if (a) {
        const int need = band == bmA ? kBandA : band == bmG ? kBandG : kBandB | kBandG;
        if (!(a->bands & need)) {
            return 0;
        }
    }
    const auto list =
        softAP ? vantorsim::APAllowedChannels(name, band) : vantorsim::AllowedChannels(name, band);
    std::copy(list.begin(), list.end(), channels);
    return static_cast<std::int32_t>(list.size());
}

// The caller gets a pointer into certificates_, not a copy. It lasts only until the next call,
// even one that fails.
std::int32_t Simulator::EnumCertificates(CertInfo** list, std::int32_t kind) {
    Refresh();
    certificates_.clear(); // the array of the last call ends here
    if (!list) {
        return 0;
    }
    *list = nullptr;
    if (kind != ckPersonal && kind != ckCA) {
        return 0;
    }
    for (const SimCertificate& c : world_.certificates) {
        if (c.kind == kind) {
            CertInfo info{};
            CopyToField(info.Name, sizeof info.Name, c.name);
            CopyToField(info.Issuer, sizeof info.Issuer, c.issuer);
            certificates_.push_back(info);
        }
    }
    // The address is taken after the loop because push_back may move the array. Without a match
    // *list stays null.
    if (!certificates_.empty()) {
        *list = certificates_.data();
    }
    return static_cast<std::int32_t>(certificates_.size());
}

// In mfAccept mode only listed stations pass; in any mode other than that and mfDisable, only
// unlisted ones do.
bool Simulator::StationAllowed(const Mac& mac) const {
    if (apFilterMode_ == mfDisable) {
        return true;
    }
    bool listed = false;
    for (const auto& entry : apFilter_) {
        listed = listed || std::equal(mac.begin(), mac.end(), entry);
    }
    return apFilterMode_ == mfAccept ? listed : !listed;
}

std::int32_t Simulator::GetAPStationList(std::uint8_t* stations) {
    Refresh();
    if (!stations) {
        return 0;
    }
    // The whole buffer is cleared before the link is checked, so the caller must supply
    // kStationListBufferSize bytes, and reads zeros when no soft access point is up.
    std::memset(stations, 0, kStationListBufferSize);
    if (!Present() || !link_.up || link_.kind != LinkKind::SoftAP) {
        return 0;
    }
    std::size_t count = 0;
    std::string listed;
    for (const SimStation& s : world_.stations) {
        if (count < kStationListMaxEntries && StationAllowed(s.mac)) {
            // count advances only for stations the filter lets through, so the addresses are
            // packed 6 bytes apart: the third starts at offset 12.
            std::copy(s.mac.begin(), s.mac.end(), stations + 6 * count++);
            listed += ' ';
            listed += FormatMac(s.mac);
        }
    }
    // Tests follow the filter through the stations handed out.
    SimLog("AP stations:%s", listed.c_str());
    return static_cast<std::int32_t>(count);
}

} // namespace vantorsim
