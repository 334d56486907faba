/*
 * Turns a raw scan buffer into site records appended to the caller's list. AppendSiteEntries first
 * settles how many whole entries may be read, then copies each one out and drops those that are
 * unusable or already added.
 */
#include "core/SiteSurvey.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t SiteEntrySize = sizeof(NDIS_WLAN_BSSID_EX);
static_assert(SiteEntrySize == 120);
static_assert(kSiteSurveyBufferSize == 4 + kSiteSurveyMaxEntries * SiteEntrySize);

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

// Compares SsidLength bytes of the SSID, so both lengths must already be known to fit the array;
// the length check in AppendSiteEntries comes first for that reason.
bool SameSite(const NDIS_WLAN_BSSID_EX& a, const NDIS_WLAN_BSSID_EX& b) {
    return a.Ssid.SsidLength == b.Ssid.SsidLength &&
           std::memcmp(a.Ssid.Ssid, b.Ssid.Ssid, a.Ssid.SsidLength) == 0 &&
           std::memcmp(a.MacAddress, b.MacAddress, sizeof a.MacAddress) == 0;
}

} // namespace

void AppendSiteEntries(const std::uint8_t* buffer, std::size_t bufferSize, std::uint32_t used,
                       std::vector<NDIS_WLAN_BSSID_EX>& list) {
    const std::size_t bytes = std::min<std::size_t>(bufferSize, used);
    if (buffer == nullptr || bytes < 4)
        return;
    std::uint32_t stated = 0;
    std::memcpy(&stated, buffer, sizeof stated);
    // The smallest limit wins: with used = 364 and a stated count of 10, (364 - 4) / 120 allows 3
    // entries. A partial entry at the end is ignored.
    const std::size_t count =
        std::min<std::size_t>({stated, kSiteSurveyMaxEntries, (bytes - 4) / SiteEntrySize});
    // Repeats are looked for from here on, so entries the caller already had in list are not
    // compared.
    const std::size_t first = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        NDIS_WLAN_BSSID_EX entry;
        std::memcpy(&entry, buffer + 4 + i * SiteEntrySize, SiteEntrySize);
        const std::uint32_t ssidLength = entry.Ssid.SsidLength;
        if (ssidLength == 0 || ssidLength > sizeof entry.Ssid.Ssid || entry.Ssid.Ssid[0] == 0 ||
            AllZero(entry.MacAddress, sizeof entry.MacAddress))
            continue;
        const bool seen =
            std::any_of(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                        [&](const NDIS_WLAN_BSSID_EX& e) { return SameSite(e, entry); });
        if (!seen)
            list.push_back(entry);
    }
}
