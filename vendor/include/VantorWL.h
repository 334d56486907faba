#pragma once
// The 48 functions of the adapter library VantorWL.DLL, in the order the
// binding resolves them. VANTORWL_EXPORTS(X) calls X(name, result, (arguments))
// once per export, so that the prototypes below and the binding's
// function-pointer members come from one list.
//
// Results and integer arguments are 32-bit. Unless noted, 1 means success and
// 0 failure. Buffers without a length argument have the fixed sizes of
// VantorWLTypes.h; the library never writes beyond them and always ends a
// text inside its field.

#include "vendor/include/VantorWLTypes.h"

#include <cstdint>

// clang-format off
#define VANTORWL_EXPORTS(X)                                                                        \
    /* 1: maker text, mode 1; once after loading */                                                \
    X(VantorWL_Initial, std::int32_t, (const char* maker, std::int32_t mode))                      \
    /* 2: the index-th plugged adapter (from 0) into device; 1 while one exists */                 \
    X(VantorWL_EnumAvailableDevice, std::int32_t, (std::int32_t index, WLDevice* device))          \
    /* 3: 1 when the adapter of device->HWID is present (empty: the first one); writes Desc */     \
    X(VantorWL_DevDetect, std::int32_t, (WLDevice* device))                                        \
    /* 4: 0 on success, else an NDIS status; *written receives the bytes written or needed */      \
    X(VantorWL_QueryOID, std::int32_t,                                                             \
      (std::uint32_t oid, void* buffer, std::uint32_t length, std::uint32_t* written))             \
    /* 5: 0 on success, else an NDIS status */                                                     \
    X(VantorWL_SetOID, std::int32_t, (std::uint32_t oid, const void* buffer, std::uint32_t length))\
    /* 6: starts a scan */                                                                         \
    X(VantorWL_SiteSurveyScan, std::int32_t, ())                                                   \
    /* 7: count and entries of the last scan into buffer; *length in: its size, out: bytes used */ \
    X(VantorWL_SiteSurveyGet, std::int32_t, (void* buffer, std::uint32_t* length))                 \
    /* 8: centre frequency in kHz of a channel, 0 when unknown */                                  \
    X(VantorWL_ChannelToFrequency, std::uint32_t, (std::int32_t channel))                          \
    /* 9: channel of a centre frequency in kHz, 0 when none; pure, thread-safe */                  \
    X(VantorWL_FrequencyToChannel, std::int32_t, (std::uint32_t kHz))                              \
    /* 10: 1 with a valid status; *more set when the status should be read once more */            \
    X(VantorWL_GetWLANStatus, std::int32_t, (std::int32_t* more, WLStatus* status))                \
    /* 11: 1 when the adapter took the settings of a status made by export 12 */                   \
    X(VantorWL_SetWLANStatus, std::int32_t, (std::int32_t* result, WLStatus* status))              \
    /* 12: fills a zeroed status from a profile, ready for export 11 */                            \
    X(VantorWL_WLProfileToWLStatus, std::int32_t, (const WLProfile* profile, WLStatus* status))   \
    /* 13: the root under which named profiles are kept */                                         \
    X(VantorWL_SetWLProfileDir, std::int32_t, (const char* root))                                  \
    /* 14: 1 when the profile of that name (any letter case) was read into profile */              \
    X(VantorWL_GetWLProfile, std::int32_t, (const char* name, WLProfile* profile))                 \
    /* 15: stores or replaces the profile of that name */                                          \
    X(VantorWL_SetWLProfile, std::int32_t, (const char* name, const WLProfile* profile))           \
    /* 16: the index-th stored profile's name into a 260-byte buffer; 1 while one exists */        \
    X(VantorWL_EnumWLProfiles, std::int32_t, (std::int32_t index, char* name))                     \
    /* 17: removes the profile of that name */                                                     \
    X(VantorWL_DeleteWLProfile, std::int32_t, (const char* name))                                  \
    /* 18, 19: registry export and import; not supported here, answer 0 */                         \
    X(VantorWL_RegExportProfile, std::int32_t, (const char* path))                                 \
    X(VantorWL_RegImportProfile, std::int32_t, (const char* path))                                 \
    /* 20: the adapter's IP settings */                                                            \
    X(VantorWL_GetNetworkInfo, std::int32_t, (NetworkInfo* info))                                  \
    /* 21: applies IP settings; the adapter restarts and is briefly away */                        \
    X(VantorWL_SetNetworkInfo, std::int32_t, (const NetworkInfo* info))                            \
    /* 22: dotted text to 4 bytes; 1 when the text was an address; pure */                         \
    X(VantorWL_StrToIPData, std::int32_t, (const char* text, std::uint8_t* address))               \
    /* 23: 4 bytes to dotted text in a 260-byte buffer, empty for 0.0.0.0; pure */                 \
    X(VantorWL_IPDataToStr, std::int32_t, (const std::uint8_t* address, char* text))               \
    /* 24: driver file relative to the Windows folder, into a 256-byte buffer */                   \
    X(VantorWL_GetWLANDriverPath, std::int32_t, (char* path))                                      \
    /* 25, 26: the adapter is managed by the system's wireless service (1) or not (0) */           \
    X(VantorWL_Get_ZeroConfig, std::int32_t, ())                                                   \
    X(VantorWL_Set_ZeroConfig, std::int32_t, (std::int32_t enable))                                \
    /* 27: 1 starts, 0 stops the system's wireless service */                                      \
    X(VantorWL_Set_WZCService, std::int32_t, (std::int32_t start))                                 \
    /* 28: the service state: 4 running, 1 stopped */                                              \
    X(VantorWL_Get_WZCService, std::int32_t, ())                                                   \
    /* 29: level 1 (64-bit) or 2 (128-bit); 1 when the four key texts are valid; pure */           \
    X(VantorWL_PassphraseToWEPKey, std::int32_t,                                                   \
      (const char* phrase, std::int32_t level, WEPPassphraseKeys* keys))                           \
    /* 30: regulatory domain into a 256-byte buffer */                                             \
    X(VantorWL_GetWLANDomain, std::int32_t, (char* domain))                                        \
    /* 31: sets the domain of this session; 1 for a known domain */                                \
    X(VantorWL_SetWLANDomain, std::int32_t, (const char* domain))                                  \
    /* 32: drops the link and forgets the applied settings */                                      \
    X(VantorWL_Disconnect, std::int32_t, ())                                                       \
    /* 33: count of entries of kind 1 (personal) or 3 (authorities) at *list, readable until the   \
       next call */                                                                                \
    X(VantorWL_EnumCertificates, std::int32_t, (CertInfo** list, std::int32_t kind))               \
    /* 34, 35: channels of band 1 (b), 4 (g) or 2 (a) in a domain, written at channels; count */   \
    X(VantorWL_GetAllowedChannel, std::int32_t,                                                    \
      (std::int32_t* channels, std::int32_t band, const char* domain))                             \
    X(VantorWL_GetAPAllowedChannel, std::int32_t,                                                  \
      (std::int32_t* channels, std::int32_t band, const char* domain))                             \
    /* 36: the last applied profile; 1 when there is one */                                        \
    X(VantorWL_GetCurrentProfile, std::int32_t, (WLProfile* profile))                              \
    /* 37, 38: accepted and ignored */                                                             \
    X(VantorWL_EnableDevice, std::int32_t, (std::int32_t enable))                                  \
    X(VantorWL_SendUCharToDev, std::int32_t, (std::uint8_t value))                                 \
    /* 39, 40: DHCP release and renewal of the adapter's address */                                \
    X(VantorWL_IPRelease, std::int32_t, ())                                                        \
    X(VantorWL_IPRenew, std::int32_t, ())                                                          \
    /* 41 to 43: bus details; the simulated adapters are no USB 1.1 devices */                     \
    X(VantorWL_GetUSBType, std::int32_t, ())                                                       \
    X(VantorWL_GetGinUSB11, std::int32_t, ())                                                      \
    X(VantorWL_SetGinUSB11, std::int32_t, (std::int32_t enable))                                   \
    /* 44: stations joined to the soft AP into a 6144-byte buffer, ended by an all-zero one */     \
    X(VantorWL_GetAPStationList, std::int32_t, (std::uint8_t* stations))                           \
    /* 45 to 48: the running soft AP's MAC filter (16 addresses of 6 bytes) */                     \
    X(VantorWL_GetAPFilterMode, std::int32_t, ())                                                  \
    X(VantorWL_SetAPFilterMode, std::int32_t, (std::int32_t mode))                                 \
    X(VantorWL_GetAPFilterList, std::int32_t, (std::uint8_t* list))                                \
    X(VantorWL_SetAPFilterList, std::int32_t, (const std::uint8_t* list, std::int32_t count))
// clang-format on

constexpr int kVantorWLExportCount = 48;

// The function-pointer type of each export: VantorWL_Initial_Fn and so on.
#define VANTORWL_POINTER_TYPE(name, result, args) using name##_Fn = result(*) args;
VANTORWL_EXPORTS(VANTORWL_POINTER_TYPE)
#undef VANTORWL_POINTER_TYPE

// The export names in binding order.
#define VANTORWL_NAME(name, result, args) #name,
inline constexpr const char* kVantorWLExportNames[] = {VANTORWL_EXPORTS(VANTORWL_NAME)};
#undef VANTORWL_NAME
static_assert(sizeof(kVantorWLExportNames) / sizeof(kVantorWLExportNames[0]) ==
              kVantorWLExportCount);

// Prototypes, for the library itself and for code that links it directly.
// The utility binds by name at run time and does not need them.
#ifndef VANTORWL_API
#define VANTORWL_API
#endif
extern "C" {
#define VANTORWL_PROTOTYPE(name, result, args) VANTORWL_API result name args;
VANTORWL_EXPORTS(VANTORWL_PROTOTYPE)
#undef VANTORWL_PROTOTYPE
}
