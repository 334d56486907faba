#pragma once
// The display texts: words for the codes of the adapter records and units,
// each with an English default and a key in section "Common" of the string
// file, so a translator replaces them without touching the program.

#include "vcl/AnsiString.h"

#include <array>

class TIniFile;

// Index of each display text; the member for a text is "ct" and its key.
enum CommonTextIndex : int {
    ctUnknow,               // 0
    ctdBm,                  // 1
    ctKbps,                 // 2
    ctMbps,                 // 3
    ctGHz,                  // 4
    ctAuto,                 // 5
    ctScanning,             // 6
    ctTrustAny,             // 7
    ctNone,                 // 8
    ctNotUse,               // 9
    ctEnabled,              // 10
    ctDisabled,             // 11
    ctSignal,               // 12
    ctQuality,              // 13
    ctConnecting,           // 14
    ctConnected,            // 15
    ctDisConnected,         // 16
    ctSignalNull,           // 17
    ctSignalPoor,           // 18
    ctSignalGood,           // 19
    ctSignalVeryGood,       // 20
    ctSignalExcellent,      // 21
    ctAuthenticating,       // 22
    ctAuthenRetry,          // 23
    ctAuthenFail,           // 24
    ctAuthenticated,        // 25
    ctInfrastructure,       // 26
    ctAdHoc,                // 27
    ctEncrypt_None,         // 28
    ctEncrypt_WEP,          // 29
    ctEncrypt_WPA_PSK,      // 30
    ctEncrypt_WPA,          // 31
    ctEncrypt_Radius,       // 32
    ctEncrypt_LEAP,         // 33
    ctEncrypt_WPA2_PSK,     // 34
    ctEncrypt_WPA2,         // 35
    ctEncrypt_WPA_WPA2_PSK, // 36
    ctEncrypt_WPA_WPA2,     // 37
    ctAuthen_None,          // 38
    ctAuthen_MD5,           // 39
    ctAuthen_LEAP,          // 40
    ctAuthen_TLS,           // 41
    ctAuthen_TTLS,          // 42
    ctAuthen_PEAP,          // 43
    ctWEP_64,               // 44
    ctWEP_128,              // 45
    ctWEP_152,              // 46
    ctWEP_256,              // 47
    ctWPA_TKIP,             // 48
    ctWPA_AES,              // 49
    ctAuthModeOpen,         // 50
    ctAuthModeShare,        // 51
    ctAuthModeAuto,         // 52
    ctAuthModeWPA,          // 53
    ctEAP_GTC,              // 54
    ctEAP_PAP,              // 55
    ctEAP_CHAP,             // 56
    ctEAP_MSCHAP,           // 57
    ctEAP_MSCHAP_2,         // 58
    ctDrv_Encrypt_None,     // 59
    ctDrv_Encrypt_WEP,      // 60
    ctDrv_Encrypt_AES,      // 61
    ctDrv_Encrypt_CKIP,     // 62
    ctDrv_Encrypt_TKIP,     // 63
    ct802B,                 // 64
    ct802G,                 // 65
    ct802A,                 // 66
    ct802G_Trb,             // 67
    ct802A_Trb,             // 68
    ctPowSaveNo,            // 69
    ctPowSaveMax,           // 70
    ctPowSaveFast,          // 71
    ctPreambleLong,         // 72
    ctPreambleShort,        // 73
    ctPreambleAuto,         // 74
    ctRoamNo,               // 75
    ctRoamDef,              // 76
    ctRoamOpt,              // 77
    ctPowerLv0,             // 78
    ctPowerLv1,             // 79
    ctPowerLv2,             // 80
    ctPowerLv3,             // 81
    ctCount
};

class CCommonString {
public:
    static constexpr int Count = ctCount;

    // Every text takes its English default.
    CCommonString();

    // Every text takes the value of its key in section "Common"; the current
    // text is the default for a key the file lacks.
    void LoadFromIni(const TIniFile& strIni);

    const AnsiString& operator[](CommonTextIndex index) const;
    const AnsiString& Text(int index) const;

    // The key and English default of text index (index 0 to Count - 1).
    static const char* Key(int index);
    static const char* DefaultText(int index);

private:
    std::array<AnsiString, Count> texts_;
};
