#pragma once
// The site-survey buffer as the library returns it: a 32-bit count, then that
// many 120-byte entries. Nothing in it is trusted: the count is bounded by
// the entries the buffer can hold and by the bytes the library says it used.

#include "vendor/include/VantorWLTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to list the usable entries of buffer (bufferSize bytes) that lie
// within the `used` bytes the library reported: those with an SSID of 1 to 32 bytes
// that does not start with a zero byte and a MAC address that is not all
// zero, each site (SSID and address) once.
void AppendSiteEntries(const std::uint8_t* buffer, std::size_t bufferSize, std::uint32_t used,
                       std::vector<NDIS_WLAN_BSSID_EX>& list);
