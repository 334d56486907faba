#pragma once
// The library's own use of the reserved bytes of a WLStatus: the settings a
// profile is applied with, as VantorWL_WLProfileToWLStatus prepares them for
// VantorWL_SetWLANStatus. Keys are kept as key bytes, the WPA pass phrase only
// as the derived master key and the 802.1x password only as its digest.

#include "vendor/include/VantorWLTypes.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace vantorsim {

struct ApplyBlock {
    char Magic[8];
    std::int32_t FuncMode;
    std::int32_t NetworkMode;
    std::int32_t ABGMode;
    std::int32_t AdHocBand;
    std::int32_t Channel;
    std::int32_t TxRate;
    std::int32_t AuthenticationMode;
    std::int32_t EncryptionMethod;
    std::int32_t WEPLevel;
    std::int32_t DefaultKey;
    std::int32_t WPACipher;
    std::int32_t EapMethod;
    std::int32_t ValidateServerCert; // the server's certificate must come from CertAuthority
    std::int32_t MacFilterMode;
    std::int32_t HideSsid;
    std::int32_t TxPowerLevel;
    std::int32_t HasPmk;
    std::int32_t WEPKeyLength[4];
    std::uint8_t MacFilter[16][6];
    std::uint8_t WEPKey[4][32];
    std::uint8_t Pmk[32];
    std::uint8_t PasswordDigest[32];
    char Ssid[33];
    char ProfileName[65];
    char LoginName[260];
    char Certificate[260];
    char CertificateIssuer[260];
    char CertAuthority[260];
};
static_assert(sizeof(ApplyBlock) <= sizeof(WLStatus::Reserved6));

inline constexpr char kApplyMagic[8] = {'V', 'W', 'L', 'A', 'P', 'P', 'L', 'Y'};

// Builds the block of a profile (keys decoded, master key derived).
ApplyBlock MakeApplyBlock(const WLProfile& profile);

inline void StoreApplyBlock(WLStatus& status, const ApplyBlock& block) {
    std::memcpy(status.Reserved6, &block, sizeof block);
}

inline std::optional<ApplyBlock> LoadApplyBlock(const WLStatus& status) {
    ApplyBlock block;
    std::memcpy(&block, status.Reserved6, sizeof block);
    if (std::memcmp(block.Magic, kApplyMagic, sizeof kApplyMagic) != 0) {
        return std::nullopt;
    }
    return block;
}

} // namespace vantorsim
