#pragma once
// The WEP key rules shared by the profile wizard's WEP page and the AP
// configuration page: which levels are offered, how long a key of each level
// is, which of the two key formats a key text has, the key text that is
// stored, and the error messages. No widgets: a page feeds in its texts and
// applies the answers to its own controls.

#include "core/CommonString.h"
#include "vcl/AnsiString.h"

#include <functional>
#include <vector>

class CQVGlobalVar;

// Which of the WEP controls a level lets the user work with.
enum KeyControlMode : int { kcNone = 1, kcPhraseKeys = 2, kcKeysOnly = 3 };

// One WEP level (its data in a level list is the WEPLevel).
struct WepLevelRule {
    int Level;            // WEPLevel; 0 for no level
    CommonTextIndex Text; // display text of the list item
    const char* Setting;  // the setting that offers the level
    bool SettingDefault;  // offered when the setting is absent
    int HexLength;        // key length in hexadecimal digits (the edits' MaxLength)
    int AsciiLength;      // key length in ASCII characters: half the above
    KeyControlMode Mode;  // the controls the level enables
};

// The offered levels in list order: 64, 128 and 256 bits.
const std::vector<WepLevelRule>& WepLevelRules();
// The rule of a level; for 0 and any level never offered (wep152) the rule
// of no level: length 0 (no limit), kcNone.
const WepLevelRule& WepRuleOf(int level);

// What the two pages do differently with the same rules.
enum class WepPageKind { Wizard, APConfig };
struct WepPageRules {
    const char* Section;         // string-file section of the key captions
    bool OffersDisabled;         // the level list starts with "Disabled" (data 0)
    bool OffersAutoSwitch;       // the authentication list ends with "Auto Switch"
    int AuthenticationDefault;   // stored when no authentication is selected
    bool UnselectedKeyShowsKey1; // no transmit key selected: key 1 is shown
    bool EveryKeyClearsPhrase;   // typing into any key (not only key 1) empties the phrase
    bool ChecksEveryKey;     // Next tests every key that is not empty, not only the transmit key
    bool AsciiPrintableOnly; // an ASCII key must be printable ASCII
};
const WepPageRules& WepRulesOf(WepPageKind kind);

// One item of a level or authentication list.
struct WepListItem {
    CommonTextIndex Text;
    int Data;
};
// The level list: "Disabled" first where the page offers it, then each
// level whose setting (read through readSet(key, default)) is on.
using WepSettingReader = std::function<bool(const AnsiString& key, bool def)>;
std::vector<WepListItem> WepLevelList(const WepPageRules& page, const WepSettingReader& readSet);
// The authentication list: "Open", "Shared" and, where offered, "Auto Switch".
std::vector<WepListItem> WepAuthenticationList(const WepPageRules& page);

// Which controls a key-control mode enables.
struct KeyControlStates {
    bool Phrase; // the pass-phrase edit
    bool Keys;   // the transmit-key list and the four key edits
};
KeyControlStates KeyControlsOf(KeyControlMode mode);

// The caption of key keyIndex (0 to 3): "LbKey1" to "LbKey4" of the page's
// section, "Key 1" to "Key 4" by default.
AnsiString KeyCaption(const CQVGlobalVar& global, const WepPageRules& page, int keyIndex);

// Why a key text is refused.
enum WepKeyError : int { keNone = 0, keLength = 1, keHex = 2 };
struct WepKeyCheck {
    int Format = -1; // kfHex or kfASCII; -1 when refused
    WepKeyError Error = keNone;
    bool Accepted() const { return Format != -1; }
};
// The test of one key text against a level: half the hex length is ASCII
// (the characters are not examined), the hex length must be all hexadecimal
// digits (else keHex), any other length is keLength. A key is never cut.
WepKeyCheck ValidateKey(int level, const AnsiString& key);

// The test of the four keys on Next, in the transmit key's format: the
// transmit key must pass ValidateKey. Where the page checks every key, each
// other key that is not empty must have that same format (the profile holds
// one format for all four, so a key of the other format or length could
// only be stored empty); an empty key stays empty. Where the page asks for
// it, an ASCII key must be printable ASCII, else it has the length error.
struct WepKeysCheck {
    int Format = -1; // kfHex or kfASCII; -1 when refused
    int Key = -1;    // the refused key (0 to 3)
    WepKeyError Error = keNone;
    bool Accepted() const { return Format != -1; }
};
WepKeysCheck ValidateKeys(const WepPageRules& page, int level, const AnsiString (&keys)[4],
                          int transmitKey);

// Every byte a printable ASCII character: the form in which the library and
// its peers read pass phrases and ASCII keys, byte by byte.
bool IsPrintableAscii(const AnsiString& text);

// The key of the message in section "Message": "ErHex64", "ErWEP64", ...;
// empty for a level never offered.
AnsiString KeyErrorKey(int level, bool hexError);
// The message text, with the one default text for every key.
AnsiString KeyErrorText(const CQVGlobalVar& global, int level, bool hexError);
AnsiString KeyErrorText(const CQVGlobalVar& global, int level, const WepKeyCheck& check);
extern const char* const WepKeyErrorDefault;

// The key text to store with the transmit key's format: ASCII as typed when
// it has the ASCII length, hex upper-cased when it has the hex length and
// only hexadecimal digits; any other text is stored empty.
AnsiString KeyText(int level, const AnsiString& key, int format);
