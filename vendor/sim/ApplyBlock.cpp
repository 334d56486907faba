/*
 * Turns a WLProfile into the ApplyBlock form of its settings. Plain numbers and texts are carried
 * over, while key material is converted on the way: WEP key texts become raw bytes, and the WPA
 * passphrase is combined with the SSID into a PMK. Unusable key text raises no error; it shows
 * only as a zero key length or an unset HasPmk.
 */
#include "vendor/sim/ApplyBlock.h"

#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"

namespace vantorsim {

namespace {

// The key bytes of a WEP key text in the profile's format; nothing usable
// (length 0) when the text fits neither form.
void DecodeWepKey(const char* field, std::size_t width, std::int32_t format, std::uint8_t* out,
                  std::int32_t& length) {
    const std::string text = FromField(field, width);
    length = 0;
    if (format == kfASCII) {
        if (text.size() == 5 || text.size() == 13 || text.size() == 29) {
            std::memcpy(out, text.data(), text.size());
            length = static_cast<std::int32_t>(text.size());
        }
        // Leaving here keeps a 10-character ASCII text from being tried as hexadecimal digits.
        return;
    }
    // Every format other than kfASCII lands here. Two digits make one byte, so 10, 26 or 58 digits
    // give 5, 13 or 29 bytes.
    if (text.size() == 10 || text.size() == 26 || text.size() == 58) {
        if (const auto bytes = FromHex(text)) {
            std::memcpy(out, bytes->data(), bytes->size());
            length = static_cast<std::int32_t>(bytes->size());
        }
    }
}

} // namespace

ApplyBlock MakeApplyBlock(const WLProfile& p) {
    ApplyBlock b{};
    std::memcpy(b.Magic, kApplyMagic, sizeof kApplyMagic);
    b.FuncMode = p.FuncMode;
    b.NetworkMode = p.NetworkMode;
    b.ABGMode = p.ABGMode;
    b.AdHocBand = p.AdHocBand;
    b.Channel = p.Channel;
    b.TxRate = p.TxRate;
    b.AuthenticationMode = p.AuthenticationMode;
    b.EncryptionMethod = p.EncryptionMethod;
    b.WEPLevel = p.WEPEncryptionLevel;
    b.DefaultKey = p.DefaultKey;
    b.WPACipher = p.WPAEncryptionType;
    b.EapMethod = p.MS8021xAuthMode;
    b.ValidateServerCert = p.ValidateServerCert;
    b.MacFilterMode = p.APMacFilterMode;
    b.HideSsid = p.ApSSIDHide;
    // A profile keeps separate power levels for its two roles, and FuncMode picks the one that
    // counts.
    b.TxPowerLevel = p.FuncMode == pkAP ? p.APtxPwrLevel : p.txPwrLevel;
    std::memcpy(b.MacFilter, p.APMacFilter, sizeof b.MacFilter);

    const char* keys[4] = {p.WEPKey1, p.WEPKey2, p.WEPKey3, p.WEPKey4};
    for (int i = 0; i < 4; ++i) {
        // All four key fields are 59 bytes wide, so the size of WEPKey1 serves for each.
        DecodeWepKey(keys[i], sizeof p.WEPKey1, p.WEPKeyFormat, b.WEPKey[i], b.WEPKeyLength[i]);
    }
    const std::string ssid = FromField(p.Ssid1, sizeof p.Ssid1);
    CopyToField(b.Ssid, sizeof b.Ssid, ssid);
    CopyToField(b.ProfileName, sizeof b.ProfileName,
                FromField(p.ProfileName, sizeof p.ProfileName));
    const std::string phrase = FromField(p.WPAPassphrase, sizeof p.WPAPassphrase);
    // The PMK depends on the SSID as well as the phrase, so a change to either needs a new block.
    // EncryptionMethod is not consulted here.
    if (const auto pmk = WpaPmk(phrase, ssid)) {
        std::memcpy(b.Pmk, pmk->data(), pmk->size());
        b.HasPmk = 1;
    }
    CopyToField(b.LoginName, sizeof b.LoginName, FromField(p.LoginName, sizeof p.LoginName));
    // The digest is taken even from an empty password field, so it does not show that a password
    // was set.
    const auto digest = Sha256(FromField(p.LoginPassword, sizeof p.LoginPassword));
    std::memcpy(b.PasswordDigest, digest.data(), digest.size());
    CopyToField(b.Certificate, sizeof b.Certificate,
                FromField(p.sCertificate, sizeof p.sCertificate));
    CopyToField(b.CertificateIssuer, sizeof b.CertificateIssuer,
                FromField(p.sCertificate_Issuer, sizeof p.sCertificate_Issuer));
    CopyToField(b.CertAuthority, sizeof b.CertAuthority,
                FromField(p.sCertAuthority, sizeof p.sCertAuthority));
    return b;
}

} // namespace vantorsim
