/*
 * Builds, resets, compares and prints the fixed-layout records exchanged with the adapter library.
 * Text passes through bounded field reads and writes, so a field without a terminator is not
 * overrun. MakeDevInfo and SameDevice belong together: the first zeroes what it does not fill,
 * which lets the second compare raw memory.
 */
#include "core/WLRecords.h"

#include <algorithm>
#include <cstring>

AnsiString SsidText(const NDIS_802_11_SSID& ssid) {
    // The reported length is capped at the array size, so a record claiming 40 bytes is read for
    // 32 at most.
    const std::size_t length = std::min<std::size_t>(ssid.SsidLength, sizeof(ssid.Ssid));
    const char* bytes = reinterpret_cast<const char*>(ssid.Ssid);
    return AnsiString(std::string(bytes, strnlen(bytes, length)));
}

void ClearSecurity(WLProfile* profile) {
    if (!profile) {
        return;
    }
    WLProfile& p = *profile;
    p.EncryptionMethod = stNone;
    p.WEPEncryptionLevel = wepNone;
    p.WEPKeyFormat = kfHex;
    p.DefaultKey = 0;
    p.AuthenticationMode = Ndis802_11AuthModeAutoSwitch;
    p.WPAEncryptionType = wcTKIP;
    p.MS8021xAuthMode = eapNone;
    p.TTLSEap = ttlsMSCHAPv2;
    p.PeapEap = peapMSCHAPv2;
    // The lambda below takes each field by reference to keep its array type; as a pointer, sizeof
    // would give the pointer's size.
    p.ValidateServerCert = 0;
    // Each text is zeroed over its whole field, not just ended at its first
    // byte: the profile is copied and stored whole, and the old key or
    // password must not live on behind the terminator.
    const auto clear = [](auto& field) { std::memset(field, 0, sizeof field); };
    clear(p.PassPhrase);
    clear(p.WEPKey1);
    clear(p.WEPKey2);
    clear(p.WEPKey3);
    clear(p.WEPKey4);
    clear(p.WPAPassphrase);
    clear(p.LoginName);
    clear(p.LoginPassword);
    clear(p.DomainName);
    clear(p.sCertificate);
    clear(p.sCertificate_Issuer);
    clear(p.sCertAuthority);
    clear(p.sCertAuthority_Issuer);
}

bool SameNetworkInfo(const NetworkInfo* a, const NetworkInfo* b) {
    // Two null pointers count as equal, one null and one record as different.
    if (!a || !b) {
        return a == b;
    }
    // Masking ignores the other flags: 3 and 1 agree, 2 and 1 do not.
    if ((a->wNetFlags & 1u) != (b->wNetFlags & 1u)) {
        return false;
    }
    return std::memcmp(a->IpAddr, b->IpAddr, 4) == 0 && std::memcmp(a->IpMask, b->IpMask, 4) == 0 &&
           std::memcmp(a->IpGate1, b->IpGate1, 4) == 0 &&
           std::memcmp(a->IpDNS1, b->IpDNS1, 4) == 0 && std::memcmp(a->IpDNS2, b->IpDNS2, 4) == 0;
}

TDevInfo MakeDevInfo(const WLDevice& device) {
    TDevInfo info{};
    SetTextField(info.Desc, TextField(device.Desc));
    SetTextField(info.HWID, TextField(device.HWID));
    SetTextField(info.Index, "9999");
    return info;
}

bool SameDevice(const TDevInfo& a, const TDevInfo& b) {
    // Bytes behind a text's terminator count too, so equal texts with different leftovers compare
    // as different.
    return std::memcmp(&a, &b, sizeof(TDevInfo)) == 0;
}

AnsiString MacAddressText(std::span<const std::uint8_t, 6> mac) {
    return AnsiString::Fmt("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                           mac[5]);
}
