#pragma once
// Per-device settings: each device key is looked up in the adapter's own
// section ("<HWID>-9999"), then in the section of its model ("<HWID>"), then
// in "Setting"; the first section that lists the key decides, even with an
// empty value. The utility writes only into the adapter's own section.
//
// The key table below is the one place that names a device key with its form
// and default, so every reader of a key gets the same default.

#include "core/Udefine.h"
#include "vcl/AnsiString.h"
#include "vendor/include/VantorWLTypes.h"

#include <vector>

class TStringList;

namespace NICKey {

struct IntKey {
    const char* Name;
    int Default;
};
struct BoolKey {
    const char* Name;
    bool Default;
    bool PerDomain = false; // "<key>_<domain>" wins over "<key>"
};
struct TextKey {
    const char* Name;
    const char* Default;
    bool PerDomain = false;
};

// Read when the engine starts. "Domain" defaults to the library's domain
// text; "ProfName" and the three like it default to the key above them.
inline constexpr const char* Domain = "Domain";
inline constexpr IntKey SupportMode{"SupportMode", 34};
inline constexpr IntKey DefBand{"DefBand", 1};
inline constexpr IntKey DefChB{"DefChB", 6};
inline constexpr IntKey DefChA{"DefChA", 36};
inline constexpr TextKey DefProfName{"DefProfName", "Default"};
inline constexpr TextKey DefProfSSID{"DefProfSSID", "ANY"};
inline constexpr IntKey DefAPBand{"DefAPBand", 11};
inline constexpr IntKey DefAPChB{"DefAPChB", 6};
inline constexpr IntKey DefAPChA{"DefAPChA", 36};
inline constexpr TextKey DefAPProfName{"DefAPProfName", "Default_SoftAP"};
inline constexpr TextKey DefAPProfSSID{"DefAPProfSSID", "WLAN_AP"};
inline constexpr const char* ProfName = "ProfName";
inline constexpr const char* ProfSSID = "ProfSSID";
inline constexpr const char* APProfName = "APProfName";
inline constexpr const char* APProfSSID = "APProfSSID";
inline constexpr BoolKey EnableSoftAP{"EnableSoftAP", false};
inline constexpr BoolKey EnableAntenna{"EnableAntenna", false};
inline constexpr BoolKey EnableZeroCfg{"EnableZeroCfg", false}; // written

// Attach, connect and IP renewal.
inline constexpr IntKey OperateMode{"OperateMode", 0}; // written
inline constexpr IntKey AntennaMode{"AntennaMode", 4};
inline constexpr const char* NicDesc = "NicDesc"; // default: the adapter's description
inline constexpr BoolKey AutoRenewIP{"AutoRenewIP", true};
inline constexpr BoolKey InitConnect{"InitConnect", true};

// Profile order and last profiles (all written). A position key is its
// prefix followed by the position from 0 ("Prof0", "APProf3").
inline constexpr IntKey ProfCount{"ProfCount", 0};
inline constexpr const char* ProfPrefix = "Prof";
inline constexpr IntKey APProfCount{"APProfCount", 0};
inline constexpr const char* APProfPrefix = "APProf";
inline constexpr TextKey LastProf{"LastProf", ""};
inline constexpr TextKey LastAPProf{"LastAPProf", ""};

// Bands and channels; the channel lists are comma texts, empty for the
// library's own list.
inline constexpr BoolKey EnableAdHocG{"EnableAdHocG", true};
inline constexpr BoolKey AdHocB{"AdHocB", true, true};
inline constexpr BoolKey AdHocG{"AdHocG", true, true};
inline constexpr BoolKey AdHocA{"AdHocA", true, true};
inline constexpr TextKey AdHocChB{"AdHocChB", "", true};
inline constexpr TextKey AdHocChG{"AdHocChG", "", true};
inline constexpr TextKey AdHocChA{"AdHocChA", "", true};
inline constexpr TextKey SoftAPChB{"SoftAPChB", "", true};
inline constexpr TextKey SoftAPChG{"SoftAPChG", "", true};
inline constexpr TextKey SoftAPChBG{"SoftAPChBG", "", true};
inline constexpr TextKey SoftAPChA{"SoftAPChA", "", true};
inline constexpr TextKey TxRateB{"TxRateB", ""};
inline constexpr TextKey TxRateA{"TxRateA", ""};
inline constexpr TextKey TxRateG{"TxRateG", ""};

// Security choices offered by the wizard and the AP page.
inline constexpr BoolKey EnableNone{"EnableNone", true};
inline constexpr BoolKey EnableWEP{"EnableWEP", true};
inline constexpr BoolKey EnableWPA{"EnableWPA", true};
inline constexpr BoolKey EnableWPA2{"EnableWPA2", true};
inline constexpr BoolKey EnableWPA_PSK{"EnableWPA_PSK", true};
inline constexpr BoolKey EnableWPA2_PSK{"EnableWPA2_PSK", true};
inline constexpr BoolKey EnableRADIUS{"EnableRADIUS", true};
inline constexpr BoolKey WEP64{"WEP64", true};
inline constexpr BoolKey WEP128{"WEP128", true};
inline constexpr BoolKey WEP256{"WEP256", false};
inline constexpr BoolKey EnableTKIP{"EnableTKIP", true};
inline constexpr BoolKey EnableAES{"EnableAES", true};
inline constexpr BoolKey EnRADIUS_TLS{"EnRADIUS_TLS", true};
inline constexpr BoolKey EnRADIUS_PEAP{"EnRADIUS_PEAP", true};
inline constexpr BoolKey EnRADIUS_TTLS{"EnRADIUS_TTLS", true};
inline constexpr BoolKey EnRADIUS_LEAP{"EnRADIUS_LEAP", false};
inline constexpr BoolKey EnWPA_TLS{"EnWPA_TLS", true};
inline constexpr BoolKey EnWPA_PEAP{"EnWPA_PEAP", true};
inline constexpr BoolKey EnWPA_TTLS{"EnWPA_TTLS", true};
inline constexpr BoolKey EnWPA_LEAP{"EnWPA_LEAP", false};
inline constexpr BoolKey EnPEAP_MSCHAP{"EnPEAP_MSCHAP", true};
inline constexpr BoolKey EnPEAP_GTC{"EnPEAP_GTC", false};
inline constexpr BoolKey EnTTLS_PAP{"EnTTLS_PAP", true};
inline constexpr BoolKey EnTTLS_CHAP{"EnTTLS_CHAP", true};
inline constexpr BoolKey EnTTLS_MSCHAP{"EnTTLS_MSCHAP", true};
inline constexpr BoolKey EnTTLS_MSCHAP2{"EnTTLS_MSCHAP2", true};

} // namespace NICKey

// The device keys of one adapter in the settings file of a global state
// object. Every access reads or rewrites the file by itself; a failure of
// the file is logged and gives the default (reads) or changes nothing.
class CDeviceSettings {
public:
    CDeviceSettings(CQVGlobalVar& global, const TDevInfo& device);

    // The regulatory domain that names the per-domain keys.
    void SetDomain(const AnsiString& domain) { domain_ = domain; }
    const AnsiString& DeviceSection() const { return deviceSection_; }

    int ReadSet(const AnsiString& key, int def) const;
    bool ReadSet(const AnsiString& key, bool def) const;
    AnsiString ReadSet(const AnsiString& key, const AnsiString& def) const;
    AnsiString ReadSet(const AnsiString& key, const char* def) const;

    // The keys of the table, per-domain keys with their domain override.
    int ReadSet(const NICKey::IntKey& key) const;
    bool ReadSet(const NICKey::BoolKey& key) const;
    AnsiString ReadSet(const NICKey::TextKey& key) const;

    void WriteSet(const AnsiString& key, int value) const;
    void WriteSet(const AnsiString& key, bool value) const;
    void WriteSet(const AnsiString& key, const AnsiString& value) const;
    void WriteSet(const AnsiString& key, const char* value) const;
    // Every "name=value" item of values into the adapter's own section in
    // one rewrite of the file (a key the section lacks is added).
    void WriteSets(const TStringList& values) const;
    // Removes the key from the adapter's own section only.
    void SetDeleteKey(const AnsiString& key) const;
    // The keys of the adapter's own section in file order; none when the
    // file cannot be read.
    std::vector<AnsiString> DeviceKeys() const;

private:
    // The section that decides about key: the first that lists it.
    AnsiString SectionOf(const AnsiString& key) const;

    CQVGlobalVar& global_;
    AnsiString hwidSection_;
    AnsiString deviceSection_;
    AnsiString domain_;
};
