// The profile form of a settings section: one key per member of WLProfile,
// driven by one table of keys, places, widths, forms and defaults.
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "platform/DataProtect.h"
#include "vcl/Classes.h"
#include "vcl/IniFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

enum class Form : std::uint8_t {
    Int32,  // decimal text
    Word16, // decimal text of the unsigned value; the low 16 bits are kept
    Byte8,  // decimal text of the unsigned value; the low 8 bits are kept
    Bool8,  // "1" or "0"
    Text,   // zero-ended text of the field
    Secret, // text written only in the protected form
    Bytes,  // two upper-case hexadecimal digits per byte
};

struct Row {
    const char* Key; // a repeated member adds its number from 0
    std::size_t Offset;
    std::size_t Width; // bytes of one member
    Form Kind;
    int IntDefault = 0;
    const char* TextDefault = "";
    int Repeat = 1; // members of Width bytes one after the other
};

constexpr const char* EditingProfileName = "(EditingProfile)";

#define MEMBER(m) offsetof(WLProfile, m), sizeof(WLProfile::m)
#define NI_MEMBER(m) offsetof(WLProfile, NI) + offsetof(NetworkInfo, m), sizeof(NetworkInfo::m)

// In writing order. "QosEnabled" comes before the "NI_" keys although its
// member lies after NI.
const Row ProfileRows[] = {
    {"FuncMode", MEMBER(FuncMode), Form::Int32},
    {"APMacFilter", offsetof(WLProfile, APMacFilter), 6, Form::Bytes, 0, "", 16},
    {"APMacFilterMode", MEMBER(APMacFilterMode), Form::Int32},
    {"APtxPwrLevel", MEMBER(APtxPwrLevel), Form::Int32},
    {"Channel", MEMBER(Channel), Form::Int32},
    {"AdHocBand", MEMBER(AdHocBand), Form::Int32},
    {"TxRate", MEMBER(TxRate), Form::Int32, 15},
    {"NetworkMode", MEMBER(NetworkMode), Form::Int32, 1},
    {"ABGMode", MEMBER(ABGMode), Form::Int32, 34},
    {"ProfileName", MEMBER(ProfileName), Form::Text, 0, EditingProfileName},
    {"Ssid1", MEMBER(Ssid1), Form::Text},
    {"Ssid2", MEMBER(Ssid2), Form::Text},
    {"Ssid3", MEMBER(Ssid3), Form::Text},
    {"ApSSIDHide", MEMBER(ApSSIDHide), Form::Int32},
    {"WEPEncryptionLevel", MEMBER(WEPEncryptionLevel), Form::Int32},
    {"PassPhrase", MEMBER(PassPhrase), Form::Secret},
    {"WEPKey1", MEMBER(WEPKey1), Form::Secret},
    {"WEPKey2", MEMBER(WEPKey2), Form::Secret},
    {"WEPKey3", MEMBER(WEPKey3), Form::Secret},
    {"WEPKey4", MEMBER(WEPKey4), Form::Secret},
    {"DefaultKey", MEMBER(DefaultKey), Form::Int32},
    {"WEPKeyFormat", MEMBER(WEPKeyFormat), Form::Int32},
    {"AuthenticationMode", MEMBER(AuthenticationMode), Form::Int32, 2},
    {"EncryptionMethod", MEMBER(EncryptionMethod), Form::Int32},
    {"WPAEncryptionType", MEMBER(WPAEncryptionType), Form::Int32, 1},
    {"WPAPassphrase", MEMBER(WPAPassphrase), Form::Secret},
    {"FragThreshold", MEMBER(FragThreshold), Form::Int32, 2346},
    {"RTSThreshold", MEMBER(RTSThreshold), Form::Int32, 2347},
    {"PreambleMode", MEMBER(PreambleMode), Form::Int32, 2},
    {"PowerMode", MEMBER(PowerMode), Form::Int32},
    {"txPwrLevel", MEMBER(txPwrLevel), Form::Int32},
    {"LoginName", MEMBER(LoginName), Form::Text},
    {"LoginPassword", MEMBER(LoginPassword), Form::Secret},
    {"DomainName", MEMBER(DomainName), Form::Text},
    {"sCertificate", MEMBER(sCertificate), Form::Text},
    {"sCertificate_Issuer", MEMBER(sCertificate_Issuer), Form::Text},
    {"sCertAuthority", MEMBER(sCertAuthority), Form::Text},
    {"sCertAuthority_Issuer", MEMBER(sCertAuthority_Issuer), Form::Text},
    {"ValidateServerCert", MEMBER(ValidateServerCert), Form::Int32},
    {"MS8021xAuthMode", MEMBER(MS8021xAuthMode), Form::Int32},
    {"TTLSEap", MEMBER(TTLSEap), Form::Int32},
    {"PeapEap", MEMBER(PeapEap), Form::Int32},
    {"ApplyNetwork", MEMBER(ApplyNetwork), Form::Bool8},
    {"QosEnabled", MEMBER(QosEnabled), Form::Int32},
    {"NI_sz_CurProfile", NI_MEMBER(sz_CurProfile), Form::Text, 0, EditingProfileName},
    {"NI_wFlags", NI_MEMBER(wFlags), Form::Word16},
    {"NI_wNetFlags", NI_MEMBER(wNetFlags), Form::Word16},
    {"NI_wPPPFlags", NI_MEMBER(wPPPFlags), Form::Word16},
    {"NI_wEthWINSMode", NI_MEMBER(wEthWINSMode), Form::Word16},
    {"NI_VPI", NI_MEMBER(VPI), Form::Byte8},
    {"NI_VCI", NI_MEMBER(VCI), Form::Byte8},
    {"NI_wEncapsulation", NI_MEMBER(wEncapsulation), Form::Word16},
    {"NI_IpAddr", NI_MEMBER(IpAddr), Form::Bytes},
    {"NI_IpMask", NI_MEMBER(IpMask), Form::Bytes},
    {"NI_IpGate1", NI_MEMBER(IpGate1), Form::Bytes},
    {"NI_IpGate2", NI_MEMBER(IpGate2), Form::Bytes},
    {"NI_IpDNS1", NI_MEMBER(IpDNS1), Form::Bytes},
    {"NI_IpDNS2", NI_MEMBER(IpDNS2), Form::Bytes},
    {"NI_IpWINS1", NI_MEMBER(IpWINS1), Form::Bytes},
    {"NI_IpWINS2", NI_MEMBER(IpWINS2), Form::Bytes},
    {"NI_strScopeId", NI_MEMBER(strScopeId), Form::Text},
    {"NI_strHostName", NI_MEMBER(strHostName), Form::Text},
    {"NI_strDomain", NI_MEMBER(strDomain), Form::Text},
    {"NI_strDomSufSearch", NI_MEMBER(strDomSufSearch), Form::Text},
    {"NI_strLoginUsr", NI_MEMBER(strLoginUsr), Form::Text},
    {"NI_strLoginPsw", NI_MEMBER(strLoginPsw), Form::Secret},
    {"NI_strLoginDom", NI_MEMBER(strLoginDom), Form::Text},
};

#undef MEMBER
#undef NI_MEMBER

// Calls visit(row, key, offset) for every key in writing order.
template <typename Visit> void ForEachKey(Visit visit) {
    for (const Row& row : ProfileRows) {
        for (int i = 0; i < row.Repeat; ++i) {
            const AnsiString key = row.Repeat > 1 ? row.Key + IntToStr(i) : AnsiString(row.Key);
            visit(row, key, row.Offset + static_cast<std::size_t>(i) * row.Width);
        }
    }
}

AnsiString BytesText(const std::uint8_t* bytes, std::size_t count) {
    AnsiString text;
    for (std::size_t i = 0; i < count; ++i)
        text += IntToHex(bytes[i], 2);
    return text;
}

// Decodes pairs of hexadecimal digits from the start of text into the
// leading bytes; the first pair that is not two digits ends the decoding,
// and the bytes after the decoded ones stay as they were.
void DecodeBytes(const AnsiString& text, std::uint8_t* bytes, std::size_t count) {
    const std::string& digits = text.str();
    for (std::size_t i = 0; i < count && 2 * i + 1 < digits.size(); ++i) {
        const int high = HexDigitValue(digits[2 * i]);
        const int low = HexDigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
}

// Decimal, or hexadecimal after "0x"/"0X"; anything else gives def.
int IntegerOf(const AnsiString& text, int def) {
    int value = def;
    return text.Trim().TryToInt(value) ? value : def;
}

template <typename T> T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void Store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

class ProfileIniFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value of one key in the settings file.
AnsiString ValueText(const Row& row, const AnsiString& key, const std::uint8_t* at) {
    switch (row.Kind) {
    case Form::Int32:
        return IntToStr(Load<std::int32_t>(at));
    case Form::Word16:
        return IntToStr(Load<std::uint16_t>(at));
    case Form::Byte8:
        return IntToStr(*at);
    case Form::Bool8:
        return *at != 0 ? "1" : "0";
    case Form::Text:
        return AnsiString::FromField(reinterpret_cast<const char*>(at), row.Width);
    case Form::Secret: {
        const AnsiString plain =
            AnsiString::FromField(reinterpret_cast<const char*>(at), row.Width);
        if (plain.IsEmpty())
            return plain;
        const platform::ProtectResult sealed = platform::ProtectData(plain.str());
        // Never fall back to the plain text: the section is left as it was.
        if (!sealed.ok())
            throw ProfileIniFailure(std::string(key.str()) + " cannot be protected: " +
                                    platform::ProtectErrorText(sealed.error));
        return AnsiString(sealed.text);
    }
    case Form::Bytes:
        return BytesText(at, row.Width);
    }
    return AnsiString();
}

// A secret as stored: the protected form is opened, anything else is taken
// as plain text written by hand. A protected value that does not open reads
// as empty; only the key is logged.
AnsiString SecretOf(const AnsiString& key, const AnsiString& stored) {
    if (!platform::IsProtectedText(stored.str()))
        return stored;
    const platform::ProtectResult opened = platform::UnprotectData(stored.str());
    if (opened.ok())
        return AnsiString(opened.text);
    DebugLog("ProfFromIniFile: %s cannot be unprotected (%s)", key.c_str(),
             platform::ProtectErrorText(opened.error));
    return AnsiString();
}

// Reads one key of values (present or not) into the member at `at`.
void ReadKey(const Row& row, const AnsiString& key, const TStringList& values, std::uint8_t* at) {
    const int index = values.IndexOfName(key);
    const bool present = index >= 0;
    const AnsiString value = present ? values.ValueFromIndex(index) : AnsiString();
    switch (row.Kind) {
    case Form::Int32:
        Store<std::int32_t>(at, IntegerOf(value, row.IntDefault));
        break;
    case Form::Word16:
        Store<std::uint16_t>(at, static_cast<std::uint16_t>(IntegerOf(value, row.IntDefault)));
        break;
    case Form::Byte8:
        *at = static_cast<std::uint8_t>(IntegerOf(value, row.IntDefault));
        break;
    case Form::Bool8:
        *at = IntegerOf(value, row.IntDefault) != 0 ? 1 : 0;
        break;
    case Form::Text:
        (present ? value : AnsiString(row.TextDefault))
            .CopyToField(reinterpret_cast<char*>(at), row.Width);
        break;
    case Form::Secret:
        (present ? SecretOf(key, value) : AnsiString(row.TextDefault))
            .CopyToField(reinterpret_cast<char*>(at), row.Width);
        break;
    case Form::Bytes:
        DecodeBytes(value, at, row.Width);
        break;
    }
}

} // namespace

void CQVGlobalVar::ProfToIniFile(const WLProfile* profile, const AnsiString& section) {
    if (profile == nullptr || !SetIni)
        return;
    try {
        TStringList values;
        const auto* record = reinterpret_cast<const std::uint8_t*>(profile);
        ForEachKey([&](const Row& row, const AnsiString& key, std::size_t offset) {
            values.Add(key + "=" + ValueText(row, key, record + offset));
        });
        // One rewrite: a reader sees the old section or the new one, never a mix.
        SetIni->UpdateSection(section, &values);
    } catch (const std::exception& failure) {
        DebugLog("ProfToIniFile exception: %s", failure.what());
    }
}

bool CQVGlobalVar::ProfFromIniFile(WLProfile* profile, const AnsiString& section) const {
    if (profile == nullptr || !SetIni)
        return false;
    try {
        TStringList values;
        SetIni->ReadSectionValues(section, &values);
        if (values.Count() == 0)
            return false;
        // Filled in a copy and handed over whole, so a failure leaves the
        // caller's record as it was.
        WLProfile read;
        std::memcpy(&read, profile, sizeof read);
        auto* record = reinterpret_cast<std::uint8_t*>(&read);
        ForEachKey([&](const Row& row, const AnsiString& key, std::size_t offset) {
            ReadKey(row, key, values, record + offset);
        });
        std::memcpy(profile, &read, sizeof read);
        return true;
    } catch (const std::exception& failure) {
        DebugLog("ProfFromIniFile exception: %s", failure.what());
        return false;
    }
}
