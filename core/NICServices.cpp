// CNICAdapter: services for the pages: site survey, channel lists, ad-hoc
// bands, certificates, AP stations, antenna, survey entry to profile.

#include "core/SiteSurvey.h"
#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

// VantorWL_GetAPStationList receives a bare pointer without a size, so a change of the buffer
// constant has to stop the build here.
static_assert(kStationListBufferSize == 6144);
constexpr std::size_t DomainFieldSize = 12; // the library reads at most 11 characters

struct SecurityChoice {
    std::int32_t encryption;
    std::int32_t cipher; // 0: a WEP level decides instead
    std::int32_t wepLevel;
};

// The profile security of a survey entry's security code. A mixed network
// (codes from 1010) becomes a plain WPA or WPA-PSK profile.
SecurityChoice SecurityOfSite(std::uint32_t code) {
    const SecurityChoice none{stNone, 0, wepNone};
    if (code == 0)
        return none;
    if (code == 1)
        return {stWEP, 0, wep64};
    std::uint32_t base = code;
    // These codes must be caught before the digit test below: their last digit, 9, is above 5 and
    // would end as no security.
    if (code == 99 || code == 199 || code == 1099)
        return {code == 199 ? stWPA2PSK : stWPAPSK, wcTKIP, 0};
    // For example, 1013 becomes 13, which gives group 10 and digit 3: WPA with AES.
    if (code >= 1000)
        base = code - 1000;
    const std::uint32_t group = base - base % 10;
    const std::uint32_t digit = base % 10;
    if (digit > 5)
        return none;
    // Digits 0, 1, 2 and 5 give TKIP. Code 24 splits into group 20 and digit 4, so it becomes
    // WPA-PSK with AES.
    const std::int32_t cipher = (digit == 3 || digit == 4) ? wcAES : wcTKIP;
    if (group == 10)
        return {stWPA, cipher, 0};
    if (group == 20)
        return {stWPAPSK, cipher, 0};
    // The test on the unreduced code keeps the WPA2 groups for codes below 1000; 1113 reduces to
    // 113 but falls through to no security.
    if (code < 1000 && group == 110)
        return {stWPA2, cipher, 0};
    if (code < 1000 && group == 120)
        return {stWPA2PSK, cipher, 0};
    return none;
}

} // namespace

// Appends to list and leaves it as it was when the lock or the survey call fails.
void CNICAdapter::GetSiteList(TSiteList& list) {
    std::vector<std::uint8_t> buffer(kSiteSurveyBufferSize, 0);
    std::uint32_t used = 0; // bytes the library reports it wrote
    {
        const DllLock lock(*this);
        if (!lock)
            return;
        std::uint32_t length = kSiteSurveyBufferSize;
        if (Lib().VantorWL_SiteSurveyGet(buffer.data(), &length) != 1)
            return;
        used = length;
    }
    AppendSiteEntries(buffer.data(), buffer.size(), used, list);
}

// Starts from DefProf, so whatever the survey entry does not decide keeps its default. That
// includes AdHocBand when the entry's band is not usable.
void CNICAdapter::SiteToProfile(const NDIS_WLAN_BSSID_EX& entry, WLProfile& out) {
    std::memcpy(&out, &DefProf, sizeof out);
    // The length is part of the entry, so it is capped at the source array to keep the copy from
    // reading past it.
    const std::size_t ssidLength =
        std::min<std::size_t>(entry.Ssid.SsidLength, sizeof entry.Ssid.Ssid);
    // Without clearing, an SSID shorter than the default one would keep the tail of the default.
    std::memset(out.Ssid1, 0, sizeof out.Ssid1);
    std::memcpy(out.Ssid1, entry.Ssid.Ssid, ssidLength);
    out.NetworkMode = entry.InfrastructureMode;
    out.Channel = FrequencyToChannel(entry.Configuration.DSConfig);
    out.ABGMode = SupportMode;
    if (out.NetworkMode != Ndis802_11Infrastructure) {
        const int usable = GetUsableAdHocBand(SupportMode);
        switch (entry.NetworkTypeInUse) {
        case Ndis802_11DS:
            if (usable & bmB)
                out.AdHocBand = Ndis802_11DS;
            break;
        case Ndis802_11OFDM5:
            if (usable & bmA)
                out.AdHocBand = Ndis802_11OFDM5;
            break;
        case Ndis802_11OFDM24:
            if (usable & bmG)
                out.AdHocBand = Ndis802_11OFDM24;
            else if (usable & bmB)
                out.AdHocBand = Ndis802_11DS;
            break;
        default:
            break;
        }
    }
    const SecurityChoice security = SecurityOfSite(entry.Privacy);
    out.EncryptionMethod = security.encryption;
    // Only the field that fits the method is set; the other keeps DefProf's value. For open
    // networks cipher is 0, so wepNone is stored.
    if (security.cipher != 0)
        out.WPAEncryptionType = security.cipher;
    else
        out.WEPEncryptionLevel = security.wepLevel;
}

int CNICAdapter::GetAllowedCh(int* channels, int capacity, int bandMask) {
    DebugLog("CNICAdapter::GetAllowedCh()");
    return AllowedChannels(Lib().VantorWL_GetAllowedChannel, "GetAllowedCh", channels, capacity,
                           bandMask);
}

int CNICAdapter::GetSoftAPAllowedCh(int* channels, int capacity, int bandMask) {
    DebugLog("CNICAdapter::GetSoftAPAllowedCh()");
    return AllowedChannels(Lib().VantorWL_GetAPAllowedChannel, "GetSoftAPAllowedCh", channels,
                           capacity, bandMask);
}

// Returns how many channels were found, even when that exceeds capacity; nothing is copied then,
// so a caller can pass null first to learn the size. With 13 found and room for 10, the result is
// 13 and channels stays untouched. 0 also stands for a failed lock or an overflow.
int CNICAdapter::AllowedChannels(VantorWL_GetAllowedChannel_Fn call, const char* name,
                                 int* channels, int capacity, int bandMask) {
    const int bands = bandMask & Global().ModeToBands(SupportMode);
    char domain[DomainFieldSize] = {};
    Domain.CopyToField(domain, sizeof domain);

    constexpr int Capacity = static_cast<int>(kChannelListCapacity);
    std::vector<std::int32_t> all(Capacity, 0);
    int count = 0;
    bool overflow = false;
    {
        const DllLock lock(*this);
        if (!lock)
            return 0;
        // The library is told no capacity: each band is written into a
        // zeroed buffer of its own, as large as the whole list, and only what
        // fits the space left is taken.
        std::vector<std::int32_t> band(Capacity);
        // The order here is the order of the result. Bands are joined as they come, so a channel
        // reported for both B and G appears twice.
        for (const int bit :
             {static_cast<int>(bmB), static_cast<int>(bmG), static_cast<int>(bmA)}) {
            if ((bands & bit) == 0)
                continue;
            std::fill(band.begin(), band.end(), 0);
            const int written = call(band.data(), bit, domain);
            if (written <= 0)
                continue;
            // Subtracting keeps the test from overflowing on a huge value, which count + written
            // could do.
            if (written > Capacity - count) {
                overflow = true;
                break;
            }
            std::copy_n(band.begin(), written, all.begin() + count);
            count += written;
        }
    }
    // One band that does not fit voids the bands already taken, so the caller gets 0 rather than a
    // partial list.
    if (overflow) {
        DebugLog("CNICAdapter::%s: more than %d channels, none taken", name, Capacity);
        return 0;
    }
    if (channels != nullptr && count <= capacity)
        std::copy_n(all.begin(), count, channels);
    return count;
}

int CNICAdapter::GetUsableAdHocBand(int mode) {
    DebugLog("CNICAdapter::GetUsableAdHocBand()");
    const int bands = Global().ModeToBands(SupportMode) & Global().ModeToBands(mode);
    int result = 0;
    // When this is off, the AdHocG key is not consulted: a mode with only the G band still yields
    // bmB if AdHocB is enabled.
    if (ReadSet(NICKey::EnableAdHocG)) {
        if ((bands & bmB) && IsBandEnable(NICKey::AdHocB.Name))
            result |= bmB;
        if ((bands & bmG) && IsBandEnable(NICKey::AdHocG.Name))
            result |= bmG;
    } else if ((bands & (bmB | bmG)) && IsBandEnable(NICKey::AdHocB.Name)) {
        result |= bmB; // a 2.4 GHz ad-hoc network then runs as 802.11b
    }
    if ((bands & bmA) && IsBandEnable(NICKey::AdHocA.Name))
        result |= bmA;
    return result;
}

// The plain key serves as the default for the domain key, so AdHocB=0 is overruled by a listed
// domain key set to 1; with neither listed the band is enabled.
bool CNICAdapter::IsBandEnable(const AnsiString& key) {
    DebugLog("CNICAdapter::IsBandEnable()");
    const bool value = ReadSet(key, true);
    return ReadSet(key + "_" + Domain, value);
}

void CNICAdapter::GetCertificateList(TCertList& list, int kind) {
    DebugLog("CNICAdapter::GetCertificateList()");
    TCertList found;
    {
        const DllLock lock(*this);
        if (!lock)
            return;
        CertInfo* certificates = nullptr;
        // The count is checked before it is used in pointer arithmetic; a null list, a negative
        // count or one above MaxCertificates adds nothing.
        const int count = Lib().VantorWL_EnumCertificates(&certificates, kind);
        // The list stays the library's and is valid only until its next
        // call, so it is copied while the lock is held.
        if (certificates != nullptr && count > 0 && count <= MaxCertificates)
            found.assign(certificates, certificates + count);
        else if (count != 0)
            DebugLog("GetCertificateList: %d certificates at %s ignored", count,
                     certificates != nullptr ? "a list" : "no list");
    }
    list.insert(list.end(), found.begin(), found.end());
}

void CNICAdapter::GetStationList(TStationList& list) {
    std::vector<std::uint8_t> buffer(kStationListBufferSize, 0);
    {
        const DllLock lock(*this);
        if (!lock)
            return;
        // The buffer starts zeroed, so a call that writes nothing gives an empty list.
        Lib().VantorWL_GetAPStationList(buffer.data());
    }
    // Addresses lie back to back, and the first all-zero one ends the list; slots after it are not
    // read.
    for (std::size_t i = 0; i < kStationListMaxEntries; ++i) {
        TMacAddress address;
        std::memcpy(address.data(), buffer.data() + i * address.size(), address.size());
        if (AllZero(address.data(), address.size()))
            break;
        list.push_back(address);
    }
}

void CNICAdapter::SetAntenna(std::uint8_t mode) {
    if (!EnableAntenna)
        return;
    const DllLock lock(*this);
    if (lock)
        Lib().VantorWL_SetOID(OID_VANTOR_ANTENNA, &mode, 1);
}

std::int32_t CNICAdapter::FrequencyToChannel(std::uint32_t kHz) const {
    return Lib().VantorWL_FrequencyToChannel(kHz);
}

std::uint32_t CNICAdapter::ChannelToFrequency(std::int32_t channel) const {
    return Lib().VantorWL_ChannelToFrequency(channel);
}

// No size goes with text, so the caller must provide room for the whole string.
std::int32_t CNICAdapter::IPDataToStr(const std::uint8_t* address, char* text) const {
    return Lib().VantorWL_IPDataToStr(address, text);
}

std::int32_t CNICAdapter::PassphraseToWEPKey(const char* phrase, std::int32_t level,
                                             WEPPassphraseKeys* keys) const {
    return Lib().VantorWL_PassphraseToWEPKey(phrase, level, keys);
}
