#pragma once
// Operations on the adapter library's records that the whole system shares:
// the text-field rules, the security defaults of a profile, the comparison of
// IP settings and the system's detected-device record.

#include "vcl/AnsiString.h"
#include "vendor/include/VantorWLTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Whether a profile kind (a profile's FuncMode, the main window's operate
// mode, the parameter of the apply and list notices) is the soft access
// point's: exactly pkAP; any other value counts as a station kind, as the
// profile store and the stored operate mode read it.
constexpr bool IsAPKind(int kind) {
    return kind == pkAP;
}

// Writes text into a zero-ended field of N bytes: at most N - 1 bytes, never
// splitting a UTF-8 sequence, the rest of the field zeroed.
template <std::size_t N> void SetTextField(char (&field)[N], const AnsiString& text) {
    text.CopyToField(field, N);
}

// Reads a zero-ended field, never beyond its N bytes.
template <std::size_t N> AnsiString TextField(const char (&field)[N]) {
    return AnsiString::FromField(field, N);
}

// A MAC address as six upper-case hexadecimal pairs separated by colons
// ("%02X:%02X:%02X:%02X:%02X:%02X").
AnsiString MacAddressText(std::span<const std::uint8_t, 6> mac);

// The SSID text of an NDIS SSID: SsidLength bytes, at most 32, cut at a zero
// byte.
AnsiString SsidText(const NDIS_802_11_SSID& ssid);

// Resets the security part of a profile to its defaults (no security, hex key
// format, automatic authentication, TKIP, MS-CHAPv2 inner methods; every key,
// pass phrase, login and certificate text emptied by zeroing its whole field,
// so no old secret stays behind the terminator) and leaves every other member
// as it was.
void ClearSecurity(WLProfile* profile);

// True when two IP-settings blocks agree in what decides whether the settings
// must be applied again: bit 0 of wNetFlags, the address, mask, first gateway
// and both name servers. Nothing else is compared.
bool SameNetworkInfo(const NetworkInfo* a, const NetworkInfo* b);

// The detected-device record of an adapter the library found: its
// description and hardware identifier (cut to their fields) and the index
// "9999"; every other byte zero, so the same adapter always gives the same
// 197 bytes.
TDevInfo MakeDevInfo(const WLDevice& device);

// True when two device records are byte for byte the same.
bool SameDevice(const TDevInfo& a, const TDevInfo& b);
