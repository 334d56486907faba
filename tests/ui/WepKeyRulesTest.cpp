// The WEP key rules shared by the wizard's WEP page and the AP configuration
// page.
#include "ui/WepKeyRules.h"
#include "UiTestSupport.h"
#include "core/Udefine.h"
#include "vendor/include/VantorWLTypes.h"

#include <array>
#include <map>
#include <string>

namespace {

// Every level x length x kind of text: the format and stored text, or the
// message key.
struct KeyCase {
    int level;
    std::string key;
    int format;          // -1: refused
    std::string stored;  // KeyText with the accepted format
    std::string message; // "Message" key when refused
};

std::string Hex(int n) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < n; ++i)
        text += digits[i % 16];
    return text;
}
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<KeyCase> KeyCases() {
    std::vector<KeyCase> cases;
    const std::map<int, std::string> bits = {{wep64, "64"}, {wep128, "128"}, {wep256, "256"}};
    for (const WepLevelRule& rule : WepLevelRules()) {
        const std::string b = bits.at(rule.Level);
        const int hex = rule.HexLength;
        const int ascii = rule.AsciiLength;
        // Hex length, all digits (lower case): stored upper-cased.
        cases.push_back({rule.Level, Hex(hex), kfHex, Upper(Hex(hex)), ""});
        // Hex length with one character no digit.
        cases.push_back({rule.Level, Hex(hex - 1) + "g", -1, "", "ErHex" + b});
        // ASCII length, any characters, stored as typed.
        const std::string typed = std::string(static_cast<std::size_t>(ascii - 1), 'k') + "!";
        cases.push_back({rule.Level, typed, kfASCII, typed, ""});
        // ASCII length of hex digits is still ASCII.
        cases.push_back({rule.Level, Hex(ascii), kfASCII, Hex(ascii), ""});
        // Lengths between and around, and empty.
        for (const int n : {0, ascii - 1, ascii + 1, hex - 1, hex + 1})
            cases.push_back({rule.Level, Hex(n), -1, "", "ErWEP" + b});
    }
    // A 128-bit key on the 64-bit level is refused, not cut.
    cases.push_back({wep64, Hex(26), -1, "", "ErWEP64"});
    return cases;
}

class WepKeyRules : public uitest::IniFixture {};

TEST_F(WepKeyRules, EveryLevelLengthAndKindGivesAFormatAndStoredTextOrAMessage) {
    WriteStrings("[Message]\nErWEP128=Key of 128 bits is wrong\n");
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " key '" + c.key + "'");
        const WepKeyCheck check = ValidateKey(c.level, c.key.c_str());
        EXPECT_EQ(check.Format, c.format);
        EXPECT_EQ(check.Accepted(), c.format != -1);
        if (check.Accepted()) {
            EXPECT_EQ(check.Error, keNone);
            EXPECT_EQ(KeyText(c.level, c.key.c_str(), check.Format).str(), c.stored);
            continue;
        }
        EXPECT_EQ(KeyErrorKey(c.level, check.Error == keHex).str(), c.message);
        const std::string text = KeyErrorText(GlobalVar, c.level, check).str();
        EXPECT_EQ(text, c.message == "ErWEP128" ? "Key of 128 bits is wrong" : WepKeyErrorDefault);
    }
}

TEST_F(WepKeyRules, AKeyOfTheOtherFormatOrLengthIsStoredEmpty) {
    // The transmit key decides the format; the other keys follow it.
    EXPECT_EQ(KeyText(wep64, "abcde", kfHex).str(), "");
    EXPECT_EQ(KeyText(wep64, "0a1b2c3d4e", kfASCII).str(), "");
    EXPECT_EQ(KeyText(wep64, "0a1b2c3d4z", kfHex).str(), "");
    EXPECT_EQ(KeyText(wep64, "0a1b2c3d4e5f", kfHex).str(), "");
    EXPECT_EQ(KeyText(wep64, "0a1b2c3d4e", kfHex).str(), "0A1B2C3D4E");
}

TEST_F(WepKeyRules, TheLevelTableAndItsSettings) {
    const std::vector<std::tuple<int, int, int, KeyControlMode>> expected = {
        {wep64, 10, 5, kcPhraseKeys}, {wep128, 26, 13, kcPhraseKeys}, {wep256, 58, 29, kcKeysOnly}};
    ASSERT_EQ(WepLevelRules().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WepLevelRule& rule = WepLevelRules()[i];
        EXPECT_EQ(std::tie(rule.Level, rule.HexLength, rule.AsciiLength, rule.Mode), expected[i]);
    }
    // No level and a level never offered: no limit, nothing to type.
    for (const int level : {int(wepNone), int(wep152), 99}) {
        EXPECT_EQ(WepRuleOf(level).HexLength, 0);
        EXPECT_EQ(WepRuleOf(level).Mode, kcNone);
    }
    EXPECT_EQ(KeyControlsOf(kcNone).Phrase, false);
    EXPECT_EQ(KeyControlsOf(kcNone).Keys, false);
    EXPECT_EQ(KeyControlsOf(kcPhraseKeys).Phrase, true);
    EXPECT_EQ(KeyControlsOf(kcPhraseKeys).Keys, true);
    EXPECT_EQ(KeyControlsOf(kcKeysOnly).Phrase, false);
    EXPECT_EQ(KeyControlsOf(kcKeysOnly).Keys, true);

    // Defaults: 64 and 128 on, 256 off; a setting turns a level on or off.
    std::map<std::string, bool> settings;
    std::vector<std::string> asked;
    const WepSettingReader read = [&](const AnsiString& key, bool def) {
        asked.push_back(key.str());
        const auto found = settings.find(key.str());
        return found == settings.end() ? def : found->second;
    };
    auto levels = [&](WepPageKind kind) {
        std::vector<int> data;
        for (const WepListItem& item : WepLevelList(WepRulesOf(kind), read))
            data.push_back(item.Data);
        return data;
    };
    EXPECT_EQ(levels(WepPageKind::Wizard), (std::vector<int>{wep64, wep128}));
    EXPECT_EQ(asked, (std::vector<std::string>{"WEP64", "WEP128", "WEP256"}));
    settings = {{"WEP64", false}, {"WEP256", true}};
    EXPECT_EQ(levels(WepPageKind::Wizard), (std::vector<int>{wep128, wep256}));
    settings = {{"WEP64", false}, {"WEP128", false}};
    EXPECT_TRUE(levels(WepPageKind::Wizard).empty());
    // The AP page offers "Disabled" first, also when every level is off.
    EXPECT_EQ(levels(WepPageKind::APConfig), (std::vector<int>{wepNone}));
    EXPECT_EQ(WepLevelList(WepRulesOf(WepPageKind::APConfig), read)[0].Text, ctEncrypt_None);
}

TEST_F(WepKeyRules, TheAPPageDiffersOnlyWhereItSays) {
    const WepPageRules& wizard = WepRulesOf(WepPageKind::Wizard);
    const WepPageRules& ap = WepRulesOf(WepPageKind::APConfig);
    auto auth = [](const WepPageRules& page) {
        std::vector<int> data;
        for (const WepListItem& item : WepAuthenticationList(page))
            data.push_back(item.Data);
        return data;
    };
    EXPECT_EQ(auth(wizard), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(auth(ap), (std::vector<int>{0, 1}));
    EXPECT_EQ(wizard.AuthenticationDefault, 2);
    EXPECT_EQ(ap.AuthenticationDefault, 0);
    EXPECT_FALSE(wizard.OffersDisabled);
    EXPECT_TRUE(ap.OffersDisabled);
    EXPECT_FALSE(wizard.UnselectedKeyShowsKey1);
    EXPECT_TRUE(ap.UnselectedKeyShowsKey1);
    EXPECT_FALSE(wizard.EveryKeyClearsPhrase);
    EXPECT_TRUE(ap.EveryKeyClearsPhrase);
    EXPECT_TRUE(wizard.ChecksEveryKey);
    EXPECT_FALSE(ap.ChecksEveryKey);
    EXPECT_TRUE(wizard.AsciiPrintableOnly);
    EXPECT_FALSE(ap.AsciiPrintableOnly);

    // Key captions come from each page's own section.
    WriteStrings("[FrameWEP]\nLbKey2=Wizard key two\n[FrameAPCfg]\nLbKey2=AP key two\n");
    EXPECT_EQ(KeyCaption(GlobalVar, wizard, 1).str(), "Wizard key two");
    EXPECT_EQ(KeyCaption(GlobalVar, ap, 1).str(), "AP key two");
    EXPECT_EQ(KeyCaption(GlobalVar, ap, 3).str(), "Key 4");
}

// All four keys on Next: the transmit key sets the format; on the wizard
// every other key that is not empty must match it, and ASCII keys must be
// printable ASCII; the AP page tests the transmit key only.
TEST_F(WepKeyRules, TheWizardTestsEveryKeyThatIsNotEmpty) {
    struct Case {
        const char* what;
        WepPageKind page;
        int transmit;
        std::array<const char*, 4> keys;
        int format; // -1 refused
        int key;    // the refused key
        WepKeyError error;
    };
    const char* const hex = "0a1b2c3d4e";
    const Case cases[] = {
        {"empty keys stay empty", WepPageKind::Wizard, 1, {"", hex, "", ""}, kfHex, 1, keNone},
        {"all hex", WepPageKind::Wizard, 0, {hex, hex, hex, hex}, kfHex, 0, keNone},
        {"ASCII transmit key, hex key 3",
         WepPageKind::Wizard,
         0,
         {"abcde", "", hex, ""},
         -1,
         2,
         keLength},
        {"hex transmit key, ASCII key 4",
         WepPageKind::Wizard,
         0,
         {hex, "", "", "abcde"},
         -1,
         3,
         keLength},
        {"short key 2", WepPageKind::Wizard, 0, {hex, "0a1b", "", ""}, -1, 1, keLength},
        {"key 3 not hex", WepPageKind::Wizard, 0, {hex, "", "0a1b2c3d4z", ""}, -1, 2, keHex},
        {"wrong transmit key named first",
         WepPageKind::Wizard,
         2,
         {"x", "", "0a1b", ""},
         -1,
         2,
         keLength},
        {"non-ASCII transmit key",
         WepPageKind::Wizard,
         0,
         {"ab\xc3\xa9", "", "", ""},
         -1,
         0,
         keLength},
        {"control character in key 2",
         WepPageKind::Wizard,
         0,
         {"abcde", "ab\tde", "", ""},
         -1,
         1,
         keLength},
        {"AP page: transmit key only",
         WepPageKind::APConfig,
         0,
         {hex, "0a1b", "abcde", ""},
         kfHex,
         0,
         keNone},
        {"AP page: ASCII not examined",
         WepPageKind::APConfig,
         0,
         {"ab\tde", "", "", ""},
         kfASCII,
         0,
         keNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnsiString keys[4] = {c.keys[0], c.keys[1], c.keys[2], c.keys[3]};
        const WepKeysCheck check = ValidateKeys(WepRulesOf(c.page), wep64, keys, c.transmit);
        EXPECT_EQ(check.Format, c.format);
        EXPECT_EQ(check.Key, c.key);
        EXPECT_EQ(check.Error, c.error);
    }
}

TEST_F(WepKeyRules, PrintableAsciiIsCountedInBytes) {
    EXPECT_TRUE(IsPrintableAscii(""));
    EXPECT_TRUE(IsPrintableAscii(" ~correct horse battery!"));
    EXPECT_FALSE(IsPrintableAscii("caf\xc3\xa9"));
    EXPECT_FALSE(IsPrintableAscii("tab\there"));
    EXPECT_FALSE(IsPrintableAscii("del\x7f"));
}

} // namespace
