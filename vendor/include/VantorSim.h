#pragma once
// Extra exports of the simulated VantorWL.DLL, beside the 48 of VantorWL.h:
// test hooks (VantorSim_*) and the backend of the IP helper stand-in
// (VantorSimIp_*). They use the same 32-bit conventions.

#include <cstdint>

// One adapter as the IP helper stand-in reports it.
struct VantorSimIpAdapter {
    std::int32_t Index;      // interface index, from 1
    char Name[260];          // adapter name (the hardware identifier)
    char Description[132];   // the adapter's description
    std::uint8_t Address[8]; // MAC address in the first 6 bytes
    std::uint8_t IpAddr[4];  // 0.0.0.0 when it has none
    std::uint8_t IpMask[4];
    std::uint8_t Gateway[4];
    std::uint8_t DhcpServer[4];
    std::int32_t DhcpEnabled; // 1 when the address comes from DHCP
};
static_assert(sizeof(VantorSimIpAdapter) == 424);

// clang-format off
#define VANTORSIM_EXPORTS(X)                                                                       \
    /* The next call of the named export fails (its failure value); 0 for an unknown name */       \
    X(VantorSim_FailNext, std::int32_t, (const char* name))                                        \
    /* The next n status reads set the "more data" flag */                                         \
    X(VantorSim_SetMoreData, std::int32_t, (std::int32_t n))                                       \
    /* Scans report exactly these entries until called with count < 0 */                          \
    X(VantorSim_SetScanScript, std::int32_t, (const void* entries, std::int32_t count))            \
    /* The adapter is away for the next n detection probes */                                      \
    X(VantorSim_DropAdapter, std::int32_t, (std::int32_t probes))                                  \
    /* Each checked call lasts at least ms milliseconds (widens the overlap window) */             \
    X(VantorSim_SetCallDelay, std::int32_t, (std::int32_t ms))                                     \
    /* Overlap checker: forget what was recorded */                                                \
    X(VantorSim_ResetOverlaps, std::int32_t, ())                                                   \
    /* Overlap checker: number of overlaps; lines "first|second\n" into text (size bytes) */       \
    X(VantorSim_GetOverlaps, std::int32_t, (char* text, std::int32_t size))                        \
    /* Number of calls of the named export since loading (0 for an unknown name) */                \
    X(VantorSim_CallCount, std::int32_t, (const char* name))                                       \
    /* Version of a simulated driver file, found by its file name; 1 when known */                 \
    X(VantorSim_GetDriverFileVersion, std::int32_t,                                                \
      (const char* path, std::uint32_t* versionMS, std::uint32_t* versionLS))                      \
    /* IP helper backend: plugged adapters into list (capacity entries); returns the count */      \
    X(VantorSimIp_GetAdapters, std::int32_t, (VantorSimIpAdapter* list, std::int32_t capacity))    \
    /* IP helper backend: DHCP release and renewal by interface index; 1 when done */              \
    X(VantorSimIp_Release, std::int32_t, (std::int32_t index))                                     \
    X(VantorSimIp_Renew, std::int32_t, (std::int32_t index))
// clang-format on

#define VANTORSIM_POINTER_TYPE(name, result, args) using name##_Fn = result(*) args;
VANTORSIM_EXPORTS(VANTORSIM_POINTER_TYPE)
#undef VANTORSIM_POINTER_TYPE

#ifndef VANTORWL_API
#define VANTORWL_API
#endif
extern "C" {
#define VANTORSIM_PROTOTYPE(name, result, args) VANTORWL_API result name args;
VANTORSIM_EXPORTS(VANTORSIM_PROTOTYPE)
#undef VANTORSIM_PROTOTYPE
}
