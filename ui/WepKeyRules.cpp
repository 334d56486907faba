/*
 * Holds the WEP key rules as fixed tables and answers questions about them without touching a
 * control. Level tests look up a WepLevelRule through WepRuleOf and compare key lengths with its
 * HexLength; a WepPageRules row switches the checks and list items in which the two pages differ.
 * ValidateKeys builds on ValidateKey, and the format it reports is the one KeyText needs to turn
 * each text into its stored form. Except for the texts and settings read through the arguments,
 * results depend only on the inputs.
 */
#include "ui/WepKeyRules.h"

#include "core/Udefine.h"
#include "core/Uutility.h"
#include "vendor/include/VantorWLTypes.h"

const char* const WepKeyErrorDefault = "You have entered an incorrect WEP key. Please try again.";

namespace {

// WepRuleOf returns this by reference for an unknown level, so callers need no null test. Its
// lengths are 0, which only an empty key matches.
const WepLevelRule noLevel{wepNone, ctEncrypt_None, "", false, 0, 0, kcNone};

struct ErrorKeys {
    int Level;
    const char* Hex;
    const char* Length;
};
// A level added to WepLevelRules needs a row here too, or its errors fall back to
// WepKeyErrorDefault.
constexpr ErrorKeys errorKeys[] = {
    {wep64, "ErHex64", "ErWEP64"},
    {wep128, "ErHex128", "ErWEP128"},
    {wep256, "ErHex256", "ErWEP256"},
};

// The values are positional, in the field order of WepPageRules; with several bools in a row, a
// swapped pair would still compile.
const WepPageRules wizardRules{"FrameWEP", false, true, 2, false, false, true, true};
const WepPageRules apConfigRules{"FrameAPCfg", true, false, 0, true, true, false, false};

// One key in a known format: right length, and hex digits or (where asked)
// printable ASCII.
WepKeyError FormatError(int level, const AnsiString& key, int format, bool printableOnly) {
    const int hexLength = WepRuleOf(level).HexLength;
    if (format == kfASCII)
        return key.Length() == hexLength / 2 && (!printableOnly || IsPrintableAscii(key))
                   ? keNone
                   : keLength;
    // The length is tested first, so a text that is both too short and not hexadecimal reports
    // keLength.
    if (key.Length() != hexLength)
        return keLength;
    return IsHexText(key) ? keNone : keHex;
}

} // namespace

const std::vector<WepLevelRule>& WepLevelRules() {
    // The key tests use HexLength / 2 and not AsciiLength, so the two numbers of a row must stay
    // in step.
    static const std::vector<WepLevelRule> rules = {
        {wep64, ctWEP_64, "WEP64", true, 10, 5, kcPhraseKeys},
        {wep128, ctWEP_128, "WEP128", true, 26, 13, kcPhraseKeys},
        {wep256, ctWEP_256, "WEP256", false, 58, 29, kcKeysOnly},
    };
    return rules;
}

const WepLevelRule& WepRuleOf(int level) {
    for (const WepLevelRule& rule : WepLevelRules())
        if (rule.Level == level)
            return rule;
    return noLevel;
}

const WepPageRules& WepRulesOf(WepPageKind kind) {
    return kind == WepPageKind::APConfig ? apConfigRules : wizardRules;
}

std::vector<WepListItem> WepLevelList(const WepPageRules& page, const WepSettingReader& readSet) {
    std::vector<WepListItem> items;
    if (page.OffersDisabled)
        items.push_back({ctEncrypt_None, wepNone});
    // An absent setting takes the rule's default: 64 and 128 bits are then listed, 256 bits is
    // not.
    for (const WepLevelRule& rule : WepLevelRules())
        if (readSet(AnsiString(rule.Setting), rule.SettingDefault))
            items.push_back({rule.Text, rule.Level});
    return items;
}

std::vector<WepListItem> WepAuthenticationList(const WepPageRules& page) {
    std::vector<WepListItem> items = {{ctAuthModeOpen, Ndis802_11AuthModeOpen},
                                      {ctAuthModeShare, Ndis802_11AuthModeShared}};
    if (page.OffersAutoSwitch)
        items.push_back({ctAuthModeAuto, Ndis802_11AuthModeAutoSwitch});
    return items;
}

KeyControlStates KeyControlsOf(KeyControlMode mode) {
    return {mode == kcPhraseKeys, mode == kcPhraseKeys || mode == kcKeysOnly};
}

AnsiString KeyCaption(const CQVGlobalVar& global, const WepPageRules& page, int keyIndex) {
    const AnsiString number = IntToStr(keyIndex + 1);
    return global.TextRead(page.Section, "LbKey" + number, "Key " + number);
}

// The length alone picks the format: at wep64, "12345" is ASCII although its characters are
// digits, and "123456789A" is hex.
WepKeyCheck ValidateKey(int level, const AnsiString& key) {
    const int hexLength = WepRuleOf(level).HexLength;
    const int length = key.Length();
    if (length == hexLength / 2)
        return {kfASCII, keNone};
    if (length != hexLength)
        return {-1, keLength};
    if (!IsHexText(key))
        return {-1, keHex};
    return {kfHex, keNone};
}

WepKeysCheck ValidateKeys(const WepPageRules& page, int level, const AnsiString (&keys)[4],
                          int transmitKey) {
    // The mask keeps the index within the four keys: 4 becomes 0 and -1 becomes 3.
    const int transmit = transmitKey & 3;
    const WepKeyCheck first = ValidateKey(level, keys[transmit]);
    if (!first.Accepted())
        return {-1, transmit, first.Error};
    if (page.AsciiPrintableOnly && first.Format == kfASCII && !IsPrintableAscii(keys[transmit]))
        return {-1, transmit, keLength};
    if (page.ChecksEveryKey) {
        for (int i = 0; i < 4; ++i) {
            if (i == transmit || keys[i].IsEmpty())
                continue;
            // The transmit key's format binds the others: if it has 5 ASCII characters at wep64, a
            // second key of 10 hex digits gives keLength.
            const WepKeyError error =
                FormatError(level, keys[i], first.Format, page.AsciiPrintableOnly);
            if (error != keNone)
                return {-1, i, error};
        }
    }
    // On success Key is the transmit index, not a refused key, so test Accepted before reading it
    // as one.
    return {first.Format, transmit, keNone};
}

// Space (0x20) and tilde (0x7E) pass, 0x7F and bytes from 0x80 fail, and an empty text passes.
bool IsPrintableAscii(const AnsiString& text) {
    for (const char c : text.str())
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

AnsiString KeyErrorKey(int level, bool hexError) {
    for (const ErrorKeys& keys : errorKeys)
        if (keys.Level == level)
            return hexError ? keys.Hex : keys.Length;
    return AnsiString();
}

AnsiString KeyErrorText(const CQVGlobalVar& global, int level, bool hexError) {
    const AnsiString key = KeyErrorKey(level, hexError);
    if (key.IsEmpty())
        return WepKeyErrorDefault;
    return global.TextRead("Message", key, WepKeyErrorDefault);
}

// Any error other than keHex selects the length message, keNone included, so call it only for a
// refused key.
AnsiString KeyErrorText(const CQVGlobalVar& global, int level, const WepKeyCheck& check) {
    return KeyErrorText(global, level, check.Error == keHex);
}

// At wep64 in kfHex, "ab12cd34ef" becomes "AB12CD34EF", while a five-character text becomes empty.
// ASCII keeps its case, since there each character is itself key material.
AnsiString KeyText(int level, const AnsiString& key, int format) {
    const int hexLength = WepRuleOf(level).HexLength;
    if (format == kfASCII)
        return key.Length() == hexLength / 2 ? key : AnsiString();
    if (format == kfHex && key.Length() == hexLength && IsHexText(key))
        return key.UpperCase();
    return AnsiString();
}
