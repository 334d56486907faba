#pragma once
// Records and enumerations exchanged with the adapter library VantorWL.DLL.
// The layouts are fixed by the library: every record is a plain value,
// little-endian, copied whole. Each member sits at the offset the library
// expects, with the gaps spelled out as padding or reserved bytes, and every
// size and offset is pinned below so that a change can never go unnoticed.
// Text fields are zero-ended 8-bit texts: a field of n bytes holds at most
// n - 1 characters.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Enumerations of the record fields (values fixed by the library)

enum ProfileKind : std::int32_t { pkStation = 0, pkAP = 1 };

enum SecurityType : std::int32_t {
    stNone = 0,
    stWEP = 1,
    stWPAPSK = 2,
    stWPA = 3,
    stRADIUS = 4,
    stLEAP = 5,
    stWPA2PSK = 6,
    stWPA2 = 7,
    stWPAWPA2PSK = 8,
    stWPAWPA2 = 9,
};

enum WEPLevel : std::int32_t { wepNone = 0, wep64 = 1, wep128 = 2, wep152 = 3, wep256 = 4 };

enum KeyFormat : std::int32_t { kfHex = 1, kfASCII = 2 };

enum WPACipher : std::int32_t { wcTKIP = 1, wcAES = 2 };

enum NDIS_802_11_AUTHENTICATION_MODE : std::int32_t {
    Ndis802_11AuthModeOpen = 0,
    Ndis802_11AuthModeShared = 1,
    Ndis802_11AuthModeAutoSwitch = 2,
    Ndis802_11AuthModeWPA = 3,
    Ndis802_11AuthModeWPAPSK = 4,
    Ndis802_11AuthModeWPANone = 5,
    Ndis802_11AuthModeWPA2 = 6,
    Ndis802_11AuthModeWPA2PSK = 7,
};

enum EapType : std::int32_t {
    eapNone = 0,
    eapTLS = 1,
    eapTTLS = 2,
    eapPEAP = 3,
    eapLEAP = 4,
    eapMD5 = 5,
};

enum TtlsInner : std::int32_t { ttlsPAP = 0, ttlsCHAP = 1, ttlsMSCHAP = 2, ttlsMSCHAPv2 = 3 };

enum PeapInner : std::int32_t { peapGTC = 1, peapMSCHAPv2 = 2 };

enum NDIS_802_11_NETWORK_INFRASTRUCTURE : std::int32_t {
    Ndis802_11IBSS = 0,
    Ndis802_11Infrastructure = 1,
};

enum NDIS_802_11_NETWORK_TYPE : std::int32_t {
    Ndis802_11DS = 1,     // 802.11b, 2.4 GHz
    Ndis802_11OFDM5 = 2,  // 802.11a, 5 GHz
    Ndis802_11OFDM24 = 3, // 802.11g, 2.4 GHz
};

enum WirelessMode : std::int32_t {
    wmB = 1,
    wmA = 2,
    wmG = 3,
    wmBG = 11,
    wmAG = 12,
    wmAB = 13,
    wmABG = 14,
    wmBTurbo = 21,
    wmATurbo = 22,
    wmGTurbo = 23,
    wmBGTurbo = 31,
    wmAGTurbo = 32,
    wmABTurbo = 33,
    wmABGTurbo = 34,
};

enum BandMask : std::int32_t {
    bmB = 0x1,
    bmA = 0x2,
    bmG = 0x4,
    bmATurbo = 0x100,
    bmGTurbo = 0x200,
};

enum NDIS_802_11_POWER_MODE : std::int32_t {
    Ndis802_11PowerModeCAM = 0,
    Ndis802_11PowerModeMAX_PSP = 1,
    Ndis802_11PowerModeFast_PSP = 2,
};

enum PreambleType : std::int32_t { ptLong = 0, ptShort = 1, ptAuto = 2 };

enum TxPowerLevel : std::int32_t { tpLevel0 = 0, tpLevel1 = 1, tpLevel2 = 2, tpLevel3 = 3 };

enum NDIS_MEDIA_STATE : std::uint32_t {
    NdisMediaStateConnected = 0,
    NdisMediaStateDisconnected = 1,
};

enum MacFilterMode : std::int32_t { mfDisable = 0, mfAccept = 1, mfReject = 2 };

// The library's decimal security code of a site-survey entry (`Privacy`).
// Each group is a base plus a last digit 0 to 5; the digits 3 and 4 mean the
// AES cipher, the others TKIP; 99, 199 and 1099 belong to their group with
// TKIP. Codes outside these groups are carried as they are.
namespace SiteSecurityCode {
constexpr std::uint32_t Open = 0;
constexpr std::uint32_t WEP = 1;
constexpr std::uint32_t WPABase = 10;          // 10 to 15
constexpr std::uint32_t WPAPSKBase = 20;       // 20 to 25, and 99
constexpr std::uint32_t WPA2Base = 110;        // 110 to 115
constexpr std::uint32_t WPA2PSKBase = 120;     // 120 to 125, and 199
constexpr std::uint32_t WPAWPA2Base = 1010;    // 1010 to 1015
constexpr std::uint32_t WPAWPA2PSKBase = 1020; // 1020 to 1025, and 1099
} // namespace SiteSecurityCode

// NDIS object identifiers the system queries.
constexpr std::uint32_t OID_GEN_MEDIA_CONNECT_STATUS = 0x00010114;
constexpr std::uint32_t OID_802_3_PERMANENT_ADDRESS = 0x01010101;
constexpr std::uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
// The vendor's antenna selection (one byte).
constexpr std::uint32_t OID_VANTOR_ANTENNA = 0xFF0201BA;

// ---------------------------------------------------------------------------
// Records

// IP settings of the adapter. Members on 2-byte boundaries: the block sits at
// an even offset inside WLProfile.
struct NetworkInfo {
    char sz_CurProfile[260];
    std::uint16_t wFlags;
    std::uint16_t wNetFlags; // bit 0: 1 = fixed addresses of this block, 0 = DHCP
    std::uint16_t wPPPFlags;
    std::uint16_t wEthWINSMode;
    std::uint8_t VPI;
    std::uint8_t VCI;
    std::uint16_t wEncapsulation;
    std::uint8_t IpAddr[4]; // first byte is the first number of the dotted form
    std::uint8_t IpMask[4];
    std::uint8_t IpGate1[4];
    std::uint8_t IpGate2[4];
    std::uint8_t IpDNS1[4];
    std::uint8_t IpDNS2[4];
    std::uint8_t IpWINS1[4];
    std::uint8_t IpWINS2[4];
    char strScopeId[132];
    char strHostName[132];
    char strDomain[132];
    char strDomSufSearch[132];
    char strLoginUsr[68];
    char strLoginPsw[68];
    char strLoginDom[68];
};

// One named wireless profile, station or soft access point.
struct WLProfile {
    std::int32_t FuncMode; // ProfileKind
    std::uint8_t APMacFilter[16][6];
    std::int32_t APMacFilterMode; // MacFilterMode
    std::int32_t APtxPwrLevel;    // TxPowerLevel
    std::int32_t Channel;         // 0 = automatic
    std::int32_t AdHocBand;       // NDIS_802_11_NETWORK_TYPE
    std::int32_t TxRate;          // units of 500 kbit/s; 15 = automatic
    std::int32_t NetworkMode;     // NDIS_802_11_NETWORK_INFRASTRUCTURE
    std::int32_t ABGMode;         // WirelessMode
    char ProfileName[65];
    char Ssid1[33];
    char Ssid2[33];
    char Ssid3[33];
    std::int32_t ApSSIDHide;
    std::int32_t WEPEncryptionLevel; // WEPLevel
    char PassPhrase[257];
    char WEPKey1[59];
    char WEPKey2[59];
    char WEPKey3[59];
    char WEPKey4[59];
    std::uint8_t Padding1[3];
    std::int32_t DefaultKey;         // 0 to 3
    std::int32_t WEPKeyFormat;       // KeyFormat
    std::int32_t AuthenticationMode; // NDIS_802_11_AUTHENTICATION_MODE
    std::int32_t EncryptionMethod;   // SecurityType
    std::int32_t WPAEncryptionType;  // WPACipher
    char WPAPassphrase[260];
    std::int32_t FragThreshold;
    std::int32_t RTSThreshold;
    std::int32_t PreambleMode; // PreambleType
    std::int32_t PowerMode;    // NDIS_802_11_POWER_MODE
    std::int32_t txPwrLevel;
    char LoginName[260];
    char LoginPassword[260];
    char DomainName[260];
    char sCertificate[260];
    char sCertificate_Issuer[260];
    char sCertAuthority[260];
    char sCertAuthority_Issuer[260];
    std::int32_t ValidateServerCert;
    std::int32_t MS8021xAuthMode; // EapType
    std::int32_t TTLSEap;         // TtlsInner
    std::int32_t PeapEap;         // PeapInner
    std::uint8_t ApplyNetwork;    // 0 or 1
    std::uint8_t Padding2[1];
    NetworkInfo NI;
    std::uint8_t Padding3[2];
    std::int32_t QosEnabled;
};

struct NDIS_802_11_SSID {
    std::uint32_t SsidLength; // 0 to 32; readers never copy more than 32 bytes
    std::uint8_t Ssid[32];
};

// The adapter's state as the library reports it, and the form in which a
// profile is applied. Only the named members are the system's; the reserved
// bytes belong to the library.
struct WLStatus {
    std::uint8_t Bssid[6];
    std::uint8_t Reserved1[2];
    NDIS_802_11_SSID Ssid;
    std::uint8_t Reserved2[76];
    std::int32_t Rssi;               // dBm
    std::int32_t InfrastructureMode; // NDIS_802_11_NETWORK_INFRASTRUCTURE
    std::uint8_t Reserved3[28];
    std::uint32_t Frequency; // kHz
    std::uint8_t Reserved4[44];
    std::int32_t AuthenticationMode; // NDIS_802_11_AUTHENTICATION_MODE
    std::uint64_t TotalRx;
    std::uint64_t TotalTx;
    std::uint64_t RxBytes;
    std::uint64_t TxBytes;
    std::uint8_t Reserved5[4];
    std::int32_t EncryptionMethod; // SecurityType
    std::uint8_t Reserved6[2368];
    std::int32_t NetworkTypeInUse; // NDIS_802_11_NETWORK_TYPE
    std::uint8_t Reserved7[16];
    std::uint8_t TxRate; // units of 500 kbit/s
    std::uint8_t Reserved8[143];
    std::uint32_t MediaState; // NDIS_MEDIA_STATE
    std::int32_t LinkQuality; // dBm
    std::uint8_t Reserved9[208];
    std::int32_t TxPowerLevel; // TxPowerLevel
    std::uint8_t Reserved10[8];
};

struct NDIS_802_11_CONFIGURATION_FH {
    std::uint32_t Length;
    std::uint32_t HopPattern;
    std::uint32_t HopSet;
    std::uint32_t DwellTime;
};

struct NDIS_802_11_CONFIGURATION {
    std::uint32_t Length;
    std::uint32_t BeaconPeriod;
    std::uint32_t ATIMWindow;
    std::uint32_t DSConfig; // centre frequency in kHz
    NDIS_802_11_CONFIGURATION_FH FHConfig;
};

// One site-survey entry. The survey buffer is a 32-bit count followed by
// entries 120 bytes apart.
struct NDIS_WLAN_BSSID_EX {
    std::uint32_t Length;
    std::uint8_t MacAddress[6];
    std::uint8_t Reserved[2];
    NDIS_802_11_SSID Ssid;
    std::uint32_t Privacy; // SiteSecurityCode
    std::int32_t Rssi;     // dBm
    std::int32_t NetworkTypeInUse;
    NDIS_802_11_CONFIGURATION Configuration;
    std::int32_t InfrastructureMode;
    std::uint8_t SupportedRates[16];
    std::uint32_t IELength;
    std::uint8_t IEs[4];
};

// The record of VantorWL_DevDetect: hardware identifier in, description out.
struct WLDevice {
    std::uint8_t Reserved1[256];
    char HWID[128];
    char Desc[128];
    std::uint8_t Reserved2[4];
};

// The system's own record of a detected adapter; two are the same device when
// all their bytes are equal.
struct TDevInfo {
    char Desc[128];
    char HWID[64];
    char Index[5]; // always "9999"
};

// One entry of the certificate array of VantorWL_EnumCertificates.
struct CertInfo {
    char Name[256];
    char Issuer[256];
};

enum CertKind : std::int32_t { ckPersonal = 1, ckCA = 3 };

// The output record of VantorWL_PassphraseToWEPKey: the key length in bytes,
// then four key texts in hexadecimal digits, each ended by a zero byte.
struct WEPPassphraseKeys {
    std::uint32_t KeyBytes;
    char Key[4][64];
};

// Fixed sizes of the other buffers of the library interface.
constexpr std::size_t kSiteSurveyMaxEntries = 256;
constexpr std::size_t kSiteSurveyBufferSize = 4 + kSiteSurveyMaxEntries * 120; // 30724
constexpr std::size_t kStationListBufferSize = 6144;                           // 1024 addresses
constexpr std::size_t kStationListMaxEntries = kStationListBufferSize / 6;
constexpr std::size_t kChannelListCapacity = 512;
constexpr std::size_t kDomainTextSize = 256;
constexpr std::size_t kDriverPathSize = 256;
constexpr std::size_t kIPTextSize = 260;
constexpr std::size_t kProfileNameBufferSize = 260;
constexpr std::size_t kAPFilterListEntries = 16;

// ---------------------------------------------------------------------------
// Layout pins

#define VANTORWL_PIN(type, member, offset)                                                         \
    static_assert(offsetof(type, member) == (offset), #type "::" #member " offset")

static_assert(sizeof(NetworkInfo) == 1036);
static_assert(alignof(NetworkInfo) == 2);
VANTORWL_PIN(NetworkInfo, sz_CurProfile, 0);
VANTORWL_PIN(NetworkInfo, wFlags, 260);
VANTORWL_PIN(NetworkInfo, wNetFlags, 262);
VANTORWL_PIN(NetworkInfo, wPPPFlags, 264);
VANTORWL_PIN(NetworkInfo, wEthWINSMode, 266);
VANTORWL_PIN(NetworkInfo, VPI, 268);
VANTORWL_PIN(NetworkInfo, VCI, 269);
VANTORWL_PIN(NetworkInfo, wEncapsulation, 270);
VANTORWL_PIN(NetworkInfo, IpAddr, 272);
VANTORWL_PIN(NetworkInfo, IpMask, 276);
VANTORWL_PIN(NetworkInfo, IpGate1, 280);
VANTORWL_PIN(NetworkInfo, IpGate2, 284);
VANTORWL_PIN(NetworkInfo, IpDNS1, 288);
VANTORWL_PIN(NetworkInfo, IpDNS2, 292);
VANTORWL_PIN(NetworkInfo, IpWINS1, 296);
VANTORWL_PIN(NetworkInfo, IpWINS2, 300);
VANTORWL_PIN(NetworkInfo, strScopeId, 304);
VANTORWL_PIN(NetworkInfo, strHostName, 436);
VANTORWL_PIN(NetworkInfo, strDomain, 568);
VANTORWL_PIN(NetworkInfo, strDomSufSearch, 700);
VANTORWL_PIN(NetworkInfo, strLoginUsr, 832);
VANTORWL_PIN(NetworkInfo, strLoginPsw, 900);
VANTORWL_PIN(NetworkInfo, strLoginDom, 968);

static_assert(sizeof(WLProfile) == 3976);
VANTORWL_PIN(WLProfile, FuncMode, 0);
VANTORWL_PIN(WLProfile, APMacFilter, 4);
VANTORWL_PIN(WLProfile, APMacFilterMode, 100);
VANTORWL_PIN(WLProfile, APtxPwrLevel, 104);
VANTORWL_PIN(WLProfile, Channel, 108);
VANTORWL_PIN(WLProfile, AdHocBand, 112);
VANTORWL_PIN(WLProfile, TxRate, 116);
VANTORWL_PIN(WLProfile, NetworkMode, 120);
VANTORWL_PIN(WLProfile, ABGMode, 124);
VANTORWL_PIN(WLProfile, ProfileName, 128);
VANTORWL_PIN(WLProfile, Ssid1, 193);
VANTORWL_PIN(WLProfile, Ssid2, 226);
VANTORWL_PIN(WLProfile, Ssid3, 259);
VANTORWL_PIN(WLProfile, ApSSIDHide, 292);
VANTORWL_PIN(WLProfile, WEPEncryptionLevel, 296);
VANTORWL_PIN(WLProfile, PassPhrase, 300);
VANTORWL_PIN(WLProfile, WEPKey1, 557);
VANTORWL_PIN(WLProfile, WEPKey2, 616);
VANTORWL_PIN(WLProfile, WEPKey3, 675);
VANTORWL_PIN(WLProfile, WEPKey4, 734);
VANTORWL_PIN(WLProfile, Padding1, 793);
VANTORWL_PIN(WLProfile, DefaultKey, 796);
VANTORWL_PIN(WLProfile, WEPKeyFormat, 800);
VANTORWL_PIN(WLProfile, AuthenticationMode, 804);
VANTORWL_PIN(WLProfile, EncryptionMethod, 808);
VANTORWL_PIN(WLProfile, WPAEncryptionType, 812);
VANTORWL_PIN(WLProfile, WPAPassphrase, 816);
VANTORWL_PIN(WLProfile, FragThreshold, 1076);
VANTORWL_PIN(WLProfile, RTSThreshold, 1080);
VANTORWL_PIN(WLProfile, PreambleMode, 1084);
VANTORWL_PIN(WLProfile, PowerMode, 1088);
VANTORWL_PIN(WLProfile, txPwrLevel, 1092);
VANTORWL_PIN(WLProfile, LoginName, 1096);
VANTORWL_PIN(WLProfile, LoginPassword, 1356);
VANTORWL_PIN(WLProfile, DomainName, 1616);
VANTORWL_PIN(WLProfile, sCertificate, 1876);
VANTORWL_PIN(WLProfile, sCertificate_Issuer, 2136);
VANTORWL_PIN(WLProfile, sCertAuthority, 2396);
VANTORWL_PIN(WLProfile, sCertAuthority_Issuer, 2656);
VANTORWL_PIN(WLProfile, ValidateServerCert, 2916);
VANTORWL_PIN(WLProfile, MS8021xAuthMode, 2920);
VANTORWL_PIN(WLProfile, TTLSEap, 2924);
VANTORWL_PIN(WLProfile, PeapEap, 2928);
VANTORWL_PIN(WLProfile, ApplyNetwork, 2932);
VANTORWL_PIN(WLProfile, Padding2, 2933);
VANTORWL_PIN(WLProfile, NI, 2934);
VANTORWL_PIN(WLProfile, Padding3, 3970);
VANTORWL_PIN(WLProfile, QosEnabled, 3972);

static_assert(sizeof(NDIS_802_11_SSID) == 36);
VANTORWL_PIN(NDIS_802_11_SSID, SsidLength, 0);
VANTORWL_PIN(NDIS_802_11_SSID, Ssid, 4);

static_assert(sizeof(WLStatus) == 3008);
VANTORWL_PIN(WLStatus, Bssid, 0);
VANTORWL_PIN(WLStatus, Ssid, 8);
VANTORWL_PIN(WLStatus, Rssi, 120);
VANTORWL_PIN(WLStatus, InfrastructureMode, 124);
VANTORWL_PIN(WLStatus, Frequency, 156);
VANTORWL_PIN(WLStatus, AuthenticationMode, 204);
VANTORWL_PIN(WLStatus, TotalRx, 208);
VANTORWL_PIN(WLStatus, TotalTx, 216);
VANTORWL_PIN(WLStatus, RxBytes, 224);
VANTORWL_PIN(WLStatus, TxBytes, 232);
VANTORWL_PIN(WLStatus, EncryptionMethod, 244);
VANTORWL_PIN(WLStatus, Reserved6, 248);
VANTORWL_PIN(WLStatus, NetworkTypeInUse, 2616);
VANTORWL_PIN(WLStatus, TxRate, 2636);
VANTORWL_PIN(WLStatus, MediaState, 2780);
VANTORWL_PIN(WLStatus, LinkQuality, 2784);
VANTORWL_PIN(WLStatus, TxPowerLevel, 2996);
VANTORWL_PIN(WLStatus, Reserved10, 3000);

static_assert(sizeof(NDIS_802_11_CONFIGURATION) == 32);
VANTORWL_PIN(NDIS_802_11_CONFIGURATION, DSConfig, 12);

static_assert(sizeof(NDIS_WLAN_BSSID_EX) == 120);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Length, 0);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, MacAddress, 4);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Reserved, 10);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Ssid, 12);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Privacy, 48);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Rssi, 52);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, NetworkTypeInUse, 56);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, Configuration, 60);
static_assert(offsetof(NDIS_WLAN_BSSID_EX, Configuration) +
                  offsetof(NDIS_802_11_CONFIGURATION, DSConfig) ==
              72);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, InfrastructureMode, 92);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, SupportedRates, 96);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, IELength, 112);
VANTORWL_PIN(NDIS_WLAN_BSSID_EX, IEs, 116);

static_assert(sizeof(WLDevice) == 516);
VANTORWL_PIN(WLDevice, Reserved1, 0);
VANTORWL_PIN(WLDevice, HWID, 256);
VANTORWL_PIN(WLDevice, Desc, 384);
VANTORWL_PIN(WLDevice, Reserved2, 512);

static_assert(sizeof(TDevInfo) == 197);
VANTORWL_PIN(TDevInfo, Desc, 0);
VANTORWL_PIN(TDevInfo, HWID, 128);
VANTORWL_PIN(TDevInfo, Index, 192);

static_assert(sizeof(CertInfo) == 512);
VANTORWL_PIN(CertInfo, Name, 0);
VANTORWL_PIN(CertInfo, Issuer, 256);

static_assert(sizeof(WEPPassphraseKeys) == 260);
VANTORWL_PIN(WEPPassphraseKeys, KeyBytes, 0);
VANTORWL_PIN(WEPPassphraseKeys, Key, 4);

#define VANTORWL_PLAIN(type)                                                                       \
    static_assert(std::is_trivially_copyable_v<type> && std::is_standard_layout_v<type>,           \
                  #type " must stay a plain record")
VANTORWL_PLAIN(NetworkInfo);
VANTORWL_PLAIN(WLProfile);
VANTORWL_PLAIN(WLStatus);
VANTORWL_PLAIN(NDIS_WLAN_BSSID_EX);
VANTORWL_PLAIN(WLDevice);
VANTORWL_PLAIN(TDevInfo);
VANTORWL_PLAIN(CertInfo);
VANTORWL_PLAIN(WEPPassphraseKeys);

#undef VANTORWL_PLAIN
#undef VANTORWL_PIN
