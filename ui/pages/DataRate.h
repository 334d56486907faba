#pragma once
// The rate rules the link page, the chart window and the adapter page share:
// the text of a transmit rate in 500 kbit/s units, and the data rate between
// two readings of a 64-bit byte counter.

#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"

#include <cstdint>

// "5.5 Mbps" for 11, "54 Mbps" for 108: an odd rate shows one decimal, an
// even one none; the unit is the display text ctMbps.
AnsiString HalfMbpsText(int halfMbps);

// Kilobits (of 1024 bits) per second between two counter readings elapsedMs
// apart: ((newBytes - oldBytes) >> 7) / elapsedMs x 1000; 0 when the counter
// went back or no time elapsed.
double KbpsBetween(DWORD elapsedMs, std::uint64_t newBytes, std::uint64_t oldBytes);
