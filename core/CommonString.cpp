/*
 * Holds the program's display texts in memory, built from a fixed table of keys and English
 * defaults. The constructor fills the texts from the table, and LoadFromIni then replaces them
 * with what the string file supplies. Table, enum and text array share one index, so a new text
 * needs its row and its enum member at the same place. Lookups by index check the range and answer
 * with an empty string outside it.
 */
#include "core/CommonString.h"

#include "vcl/IniFiles.h"

namespace {

// One row of the table: the name looked up in the string file and the text used without one.
struct CommonTextEntry {
    const char* key;
    const char* text;
};

// In CommonTextIndex order; the index is part of the string file's meaning.
constexpr CommonTextEntry CommonTexts[] = {
    {"Unknow", "N/A"},
    {"dBm", "dBm"},
    {"Kbps", "Kbps"},
    {"Mbps", "Mbps"},
    {"GHz", "GHz"},
    {"Auto", "Auto"},
    {"Scanning", "Scanning"},
    {"TrustAny", "Trust Any"},
    {"None", "None"},
    {"NotUse", "Not Use"},
    {"Enabled", "Enabled"},
    {"Disabled", "Disabled"},
    {"Signal", "Signal"},
    {"Quality", "Quality"},
    {"Connecting", "Connecting..."},
    {"Connected", "Connected"},
    {"DisConnected", "Disconnected"},
    {"SignalNull", "No Signal"},
    {"SignalPoor", "Poor"},
    {"SignalGood", "Good"},
    {"SignalVeryGood", "Very Good"},
    {"SignalExcellent", "Excellent"},
    {"Authenticating", "Authenticating..."},
    {"AuthenRetry", "Authentication failed, retrying..."},
    {"AuthenFail", "Authentication failed"},
    {"Authenticated", "Authenticated"},
    {"Infrastructure", "Infrastructure"},
    {"AdHoc", "Ad-Hoc"},
    {"Encrypt_None", "Disabled"},
    {"Encrypt_WEP", "WEP"},
    {"Encrypt_WPA_PSK", "WPA-PSK"},
    {"Encrypt_WPA", "WPA"},
    {"Encrypt_Radius", "RADIUS"},
    {"Encrypt_LEAP", "LEAP"},
    {"Encrypt_WPA2_PSK", "WPA2-PSK"},
    {"Encrypt_WPA2", "WPA2"},
    {"Encrypt_WPA_WPA2_PSK", "WPA-PSK/ WPA2-PSK"},
    {"Encrypt_WPA_WPA2", "WPA/ WPA2"},
    {"Authen_None", "None"},
    {"Authen_MD5", "MD5"},
    {"Authen_LEAP", "LEAP"},
    {"Authen_TLS", "TLS"},
    {"Authen_TTLS", "TTLS"},
    {"Authen_PEAP", "PEAP"},
    {"WEP_64", "64 bit WEP"},
    {"WEP_128", "128 bit WEP"},
    {"WEP_152", "152 bit WEP"},
    {"WEP_256", "256 bit WEP"},
    {"WPA_TKIP", "TKIP"},
    {"WPA_AES", "AES"},
    {"AuthModeOpen", "Open"},
    {"AuthModeShare", "Shared"},
    {"AuthModeAuto", "Auto Switch"},
    {"AuthModeWPA", "WPA"},
    {"EAP_GTC", "EAP/GTC"},
    {"EAP_PAP", "EAP/PAP"},
    {"EAP_CHAP", "EAP/CHAP"},
    {"EAP_MSCHAP", "EAP/MS-CHAP"},
    {"EAP_MSCHAP_2", "EAP/MS-CHAP v2"},
    {"Drv_Encrypt_None", "Not Using WEP"},
    {"Drv_Encrypt_WEP", "WEP"},
    {"Drv_Encrypt_AES", "AES"},
    {"Drv_Encrypt_CKIP", "CKIP"},
    {"Drv_Encrypt_TKIP", "TKIP"},
    {"802B", "802.11b"},
    {"802G", "802.11g"},
    {"802A", "802.11a"},
    {"802G_Trb", "802.11g Turbo"},
    {"802A_Trb", "802.11a Turbo"},
    {"PowSaveNo", "No Power Saving"},
    {"PowSaveMax", "Max. Power Saving"},
    {"PowSaveFast", "Fast Power Saving"},
    {"PreambleLong", "Long Preamble"},
    {"PreambleShort", "Short Preamble"},
    {"PreambleAuto", "Auto"},
    {"RoamNo", "Do not consider roaming"},
    {"RoamDef", "Default roaming mode"},
    {"RoamOpt", "Optimized in roaming"},
    {"PowerLv0", "Level 0(Max. Power)"},
    {"PowerLv1", "Level 1"},
    {"PowerLv2", "Level 2"},
    {"PowerLv3", "Level 3(Min. Power)"},
};
// Catches a row or enum member added on one side only. It cannot notice two rows in the wrong
// order, which would show the wrong words.
static_assert(std::size(CommonTexts) == CCommonString::Count);

constexpr const char* CommonSection = "Common";

} // namespace

CCommonString::CCommonString() {
    for (int i = 0; i < Count; ++i)
        texts_[static_cast<std::size_t>(i)] = CommonTexts[i].text;
}

// May be called again with another file: a key the second file lacks keeps the words of the first,
// not the English default. A fresh object is the way back to the defaults.
void CCommonString::LoadFromIni(const TIniFile& strIni) {
    for (int i = 0; i < Count; ++i) {
        AnsiString& text = texts_[static_cast<std::size_t>(i)];
        text = strIni.ReadString(CommonSection, CommonTexts[i].key, text);
    }
}

// Goes through the range check of Text, so ctCount yields the empty string.
const AnsiString& CCommonString::operator[](CommonTextIndex index) const {
    return Text(index);
}

// Returns a reference into the object, so a later LoadFromIni changes what the caller sees, and
// the reference must not outlive the object. The fallback is static to make its reference valid
// after the return. Index 81 is the last text; 82 and -1 give the empty one.
const AnsiString& CCommonString::Text(int index) const {
    static const AnsiString empty;
    if (index < 0 || index >= Count)
        return empty;
    return texts_[static_cast<std::size_t>(index)];
}

// Reads the table and needs no object. A bad index gives "" instead of null, so the result can be
// used as a string unchecked.
const char* CCommonString::Key(int index) {
    return index >= 0 && index < Count ? CommonTexts[index].key : "";
}

// Not affected by LoadFromIni. Key and text can differ: index 16 has the key "DisConnected" and
// the text "Disconnected".
const char* CCommonString::DefaultText(int index) {
    return index >= 0 && index < Count ? CommonTexts[index].text : "";
}
