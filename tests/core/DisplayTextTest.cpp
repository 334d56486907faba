/*
 * Table-driven checks of the display texts held by CCommonString and of the mode, security and
 * signal conversions of CQVGlobalVar. Each test walks a local array that pairs an input with its
 * expected answer, so a new case is a new row. The tests share no state and need no order: texts
 * are read from an object built inside the test, while the band and signal conversions are called
 * without one.
 */
#include "core/CommonString.h"
#include "core/Udefine.h"

#include <gtest/gtest.h>

#include <climits>

TEST(DisplayTexts, TableKeepsItsIndexes) {
    const struct {
        int index;
        const char* key;
        const char* text;
    } cases[] = {
        {ctUnknow, "Unknow", "N/A"},
        {ctGHz, "GHz", "GHz"},
        {ctEncrypt_None, "Encrypt_None", "Disabled"},
        {ctEncrypt_WPA_WPA2_PSK, "Encrypt_WPA_WPA2_PSK", "WPA-PSK/ WPA2-PSK"},
        {ct802B, "802B", "802.11b"},
        {ctPowerLv3, "PowerLv3", "Level 3(Min. Power)"},
    };
    // The size and two positions are pinned as plain numbers. An entry inserted in the middle
    // would shift the constants and the table together, which the key and text comparison below
    // could not notice.
    EXPECT_EQ(CCommonString::Count, 82);
    EXPECT_EQ(ctEncrypt_None, 28);
    EXPECT_EQ(ct802B, 64);
    CCommonString texts;
    for (const auto& c : cases) {
        EXPECT_STREQ(CCommonString::Key(c.index), c.key);
        EXPECT_EQ(texts.Text(c.index), c.text);
    }
}

TEST(DisplayTexts, ModeToBandsAndBack) {
    const struct {
        int mode;
        int mask;
        int back;
    } cases[] = {
        {1, 0x001, 1},   {2, 0x002, 2},   {3, 0x004, 3},   {11, 0x005, 11},
        {12, 0x006, 12}, {13, 0x003, 13}, {14, 0x007, 14}, {21, 0x001, 1},
        {22, 0x102, 22}, {23, 0x204, 23}, {31, 0x205, 31}, {32, 0x306, 32},
        {33, 0x103, 33}, {34, 0x307, 34}, {99, 0x307, 34}, {0, 0x307, 34},
    };
    // The way back need not return the mode that went in: 21 gives mask 0x001, which reads back as
    // 1, and both 99 and 0 give 0x307, which reads back as 34.
    for (const auto& c : cases) {
        EXPECT_EQ(CQVGlobalVar::ModeToBands(c.mode), c.mask) << c.mode;
        EXPECT_EQ(CQVGlobalVar::BandsToMode(CQVGlobalVar::ModeToBands(c.mode)), c.back) << c.mode;
    }
    // Apart from 0x007, these are masks that no mode above yields. 0x104 still reads as 3, just as
    // 0x004 does, while 0x000 and 0x008 fall back to 34.
    const struct {
        int mask;
        int mode;
    } masks[] = {{0x007, 14}, {0x106, 32}, {0x206, 32}, {0x104, 3},
                 {0x201, 1},  {0x000, 34}, {0x008, 34}, {0x107, 34}};
    for (const auto& m : masks)
        EXPECT_EQ(CQVGlobalVar::BandsToMode(m.mask), m.mode) << std::hex << m.mask;
}

TEST(DisplayTexts, SecurityCodeAndEncryptionTexts) {
    CQVGlobalVar global;
    const struct {
        int code;
        const char* text;
    } security[] = {
        {0, "Disabled"},
        {1, "WEP"},
        {10, "WPA"},
        {15, "WPA"},
        {16, "N/A"},
        {20, "WPA-PSK"},
        {26, "N/A"},
        {99, "WPA-PSK"},
        {100, "N/A"},
        {110, "WPA2"},
        {125, "WPA2-PSK"},
        {199, "WPA2-PSK"},
        {1010, "WPA/ WPA2"},
        {1025, "WPA-PSK/ WPA2-PSK"},
        {1099, "WPA-PSK/ WPA2-PSK"},
        {-1, "N/A"},
    };
    // The codes are not contiguous: 15 still reads as WPA but 16 is N/A, and 99 is a pass-phrase
    // code although 26 and 100 on either side are not.
    for (const auto& s : security)
        EXPECT_EQ(global.SecurityCodeText(s.code), s.text) << s.code;

    const char* methods[] = {"Disabled", "WEP",  "WPA-PSK",  "WPA",
                             "RADIUS",   "LEAP", "WPA2-PSK", "WPA2"};
    for (int method = 0; method < 8; ++method)
        EXPECT_EQ(global.EncryptText(method), methods[method]) << method;
    // One past the last method and a negative one give an empty text, not the N/A that unknown
    // security codes get.
    EXPECT_EQ(global.EncryptText(8), "");
    EXPECT_EQ(global.EncryptText(-1), "");
}

TEST(DisplayTexts, SignalToPercentNeverOverflows) {
    // The rows between the limits follow (dBm + 95) * 2: -70 gives 50 and -46 gives 98. The
    // extreme rows catch arithmetic done before clamping: INT_MAX + 95 does not fit an int, and
    // 21474836 fits when multiplied by 100 but no longer once 95 is added first.
    const struct {
        int dBm;
        int percent;
    } cases[] = {
        {0, 0},     {-95, 0},   {-96, 0},     {-94, 2},       {-70, 50},        {-46, 98},
        {-45, 100}, {-30, 100}, {INT_MIN, 0}, {INT_MAX, 100}, {INT_MIN + 1, 0}, {21474836, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQVGlobalVar::SignalToPercent(c.dBm), c.percent) << c.dBm;
}

TEST(DisplayTexts, BandListAndModeTexts) {
    CQVGlobalVar global;
    const struct {
        int mode;
        const char* bands;
        const char* standard;
        const char* frequency;
    } cases[] = {
        {14, "2.4 GHz + 5 GHz", "802.11a", "5 GHz"}, {2, "5 GHz", "802.11a", "5 GHz"},
        {3, "2.4 GHz", "802.11g", "2.4 GHz"},        {11, "2.4 GHz", "802.11g", "2.4 GHz"},
        {1, "2.4 GHz", "802.11b", "2.4 GHz"},
    };
    // Mode 14 covers both bands in the list text, yet its single standard and frequency are those
    // of 5 GHz.
    for (const auto& c : cases) {
        EXPECT_EQ(global.BandListText(c.mode), c.bands) << c.mode;
        EXPECT_EQ(global.ModeText(c.mode, true), c.standard) << c.mode;
        EXPECT_EQ(global.ModeText(c.mode, false), c.frequency) << c.mode;
    }
}
