/*
 * Checks the helpers that work on raw records of a fixed layout: clearing the security members,
 * comparing network settings, deriving a device identity, copying texts into fields and reading a
 * survey buffer. Most tests fill a record with known garbage, run the helper and look at the bytes
 * or texts that result, so that a member forgotten or touched by mistake shows up. The limits are
 * tried with input that is too long, has no terminator or states a wrong length.
 */
#include "core/SiteSurvey.h"
#include "core/WLRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A profile whose every byte is set, so that any member left alone is visible.
WLProfile FilledProfile() {
    WLProfile p;
    // As an integer each member then reads 0x78787878, which is none of the defaults expected
    // below, and no text has a terminator.
    std::memset(&p, 'x', sizeof p);
    return p;
}

// One row for each member that has to be written. The numbers can be checked against each other:
// PassPhrase starts at 300 and takes 257 bytes, so WEPKey1 starts at 557.
struct Touched {
    const char* member;
    std::size_t offset; // from the record layout, not from the compiler
    std::size_t size;
    // Not looked at when text is true.
    std::int32_t value; // for int32 members; texts become all zero
    bool text;
};

// What ClearSecurity writes; every byte outside these ranges must stay.
const std::vector<Touched> kClearSecurityTable = {
    {"EncryptionMethod", 808, 4, 0, false},
    {"WEPEncryptionLevel", 296, 4, 0, false},
    {"WEPKeyFormat", 800, 4, 1, false},
    {"DefaultKey", 796, 4, 0, false},
    {"AuthenticationMode", 804, 4, 2, false},
    {"WPAEncryptionType", 812, 4, 1, false},
    {"MS8021xAuthMode", 2920, 4, 0, false},
    {"TTLSEap", 2924, 4, 3, false},
    {"PeapEap", 2928, 4, 2, false},
    {"ValidateServerCert", 2916, 4, 0, false},
    {"PassPhrase", 300, 257, 0, true},
    {"WEPKey1", 557, 59, 0, true},
    {"WEPKey2", 616, 59, 0, true},
    {"WEPKey3", 675, 59, 0, true},
    {"WEPKey4", 734, 59, 0, true},
    {"WPAPassphrase", 816, 260, 0, true},
    {"LoginName", 1096, 260, 0, true},
    {"LoginPassword", 1356, 260, 0, true},
    {"DomainName", 1616, 260, 0, true},
    {"sCertificate", 1876, 260, 0, true},
    {"sCertificate_Issuer", 2136, 260, 0, true},
    {"sCertAuthority", 2396, 260, 0, true},
    {"sCertAuthority_Issuer", 2656, 260, 0, true},
};

TEST(ClearSecurity, SetsTheSecurityDefaultsAndLeavesEveryOtherByte) {
    const WLProfile before = FilledProfile();
    WLProfile after = before;
    ClearSecurity(&after);

    const auto* b = reinterpret_cast<const unsigned char*>(&before);
    const auto* a = reinterpret_cast<const unsigned char*>(&after);
    // Marks the bytes the table accounts for. What stays unmarked is compared with the old record
    // at the end, which includes gaps such as the three bytes between the end of WEPKey4 at 793
    // and DefaultKey at 796.
    std::vector<bool> covered(sizeof(WLProfile), false);
    for (const Touched& t : kClearSecurityTable) {
        SCOPED_TRACE(t.member);
        if (t.text) {
            // Zeroed over the whole field: no old key or password behind the end.
            for (std::size_t i = 0; i < t.size; ++i) {
                // Stops at the first wrong byte, so that one field left alone does not give
                // hundreds of failures.
                ASSERT_EQ(a[t.offset + i], 0) << "byte " << i;
            }
        } else {
            std::int32_t v;
            // Copied out rather than read through a cast pointer, which would break the aliasing
            // rules.
            std::memcpy(&v, a + t.offset, 4);
            EXPECT_EQ(v, t.value);
        }
        for (std::size_t i = 0; i < t.size; ++i) {
            covered[t.offset + i] = true;
        }
    }
    for (std::size_t i = 0; i < sizeof(WLProfile); ++i) {
        if (!covered[i]) {
            // A failure here means that a byte outside the table was written. A member newly
            // cleared by ClearSecurity needs its own row above.
            ASSERT_EQ(a[i], b[i]) << "byte at offset " << i << " changed";
        }
    }
}

TEST(ClearSecurity, NullProfileIsIgnored) {
    // Returning without a crash is the whole test.
    ClearSecurity(nullptr);
}

TEST(SameNetworkInfo, ComparesOnlyWhatDecidesAReapply) {
    struct Case {
        const char* what;
        // Applied to a copy of the base, so each case differs from it in the named member alone.
        std::function<void(NetworkInfo&)> change;
        bool same;
    };
    // The numeric cases flip bits instead of assigning values, so the member is sure to differ
    // from the base. With the fill below, wNetFlags ends in 0x35: flipping bit 1 gives 0x37 and
    // still counts as the same, flipping bit 0 gives 0x34 and does not.
    const std::vector<Case> cases = {
        {"nothing", [](NetworkInfo&) {}, true},
        {"IpGate2", [](NetworkInfo& n) { n.IpGate2[3] ^= 1; }, true},
        {"IpWINS1", [](NetworkInfo& n) { n.IpWINS1[0] ^= 1; }, true},
        {"IpWINS2", [](NetworkInfo& n) { n.IpWINS2[2] ^= 1; }, true},
        {"sz_CurProfile", [](NetworkInfo& n) { n.sz_CurProfile[0] = 'Z'; }, true},
        {"strHostName", [](NetworkInfo& n) { n.strHostName[5] = 'Z'; }, true},
        {"strLoginPsw", [](NetworkInfo& n) { n.strLoginPsw[0] = 'Z'; }, true},
        {"wNetFlags bit 1", [](NetworkInfo& n) { n.wNetFlags ^= 2; }, true},
        {"wNetFlags bit 15", [](NetworkInfo& n) { n.wNetFlags ^= 0x8000; }, true},
        {"wFlags", [](NetworkInfo& n) { n.wFlags ^= 1; }, true},
        {"wPPPFlags", [](NetworkInfo& n) { n.wPPPFlags ^= 1; }, true},
        {"VPI and VCI", [](NetworkInfo& n) { n.VPI ^= 1, n.VCI ^= 1; }, true},
        {"wNetFlags bit 0", [](NetworkInfo& n) { n.wNetFlags ^= 1; }, false},
        {"IpAddr", [](NetworkInfo& n) { n.IpAddr[3] ^= 1; }, false},
        {"IpMask", [](NetworkInfo& n) { n.IpMask[0] ^= 1; }, false},
        {"IpGate1", [](NetworkInfo& n) { n.IpGate1[1] ^= 1; }, false},
        {"IpDNS1", [](NetworkInfo& n) { n.IpDNS1[2] ^= 1; }, false},
        {"IpDNS2", [](NetworkInfo& n) { n.IpDNS2[3] ^= 1; }, false},
    };
    NetworkInfo base;
    // Fills gaps between members as well, and the copies start from the same values.
    std::memset(&base, 0x35, sizeof base);
    for (const Case& c : cases) {
        NetworkInfo other = base;
        c.change(other);
        EXPECT_EQ(SameNetworkInfo(&base, &other), c.same) << c.what;
        // The answer must not depend on which record comes first.
        EXPECT_EQ(SameNetworkInfo(&other, &base), c.same) << c.what << " (swapped)";
    }
}

TEST(DevInfo, SameAdapterGivesTheSameBytesWhateverTheRecordHeld) {
    WLDevice first;
    std::memset(&first, 0x5A, sizeof first); // garbage around and after the texts
    SetTextField(first.HWID, "USB\\VID_0ACE&PID_1215");
    SetTextField(first.Desc, "Vantor 802.11abg Adapter");
    // Zeroed, while the first record is full of 0x5A. The two results can only match if the bytes
    // behind each terminator are not carried over.
    WLDevice second{};
    SetTextField(second.HWID, "USB\\VID_0ACE&PID_1215");
    SetTextField(second.Desc, "Vantor 802.11abg Adapter");

    const TDevInfo a = MakeDevInfo(first);
    const TDevInfo b = MakeDevInfo(second);
    EXPECT_TRUE(SameDevice(a, b));
    // Neither record was given this text, so the index does not come from the device.
    EXPECT_EQ(TextField(a.Index), "9999");
    EXPECT_EQ(TextField(a.HWID), "USB\\VID_0ACE&PID_1215");

    SetTextField(second.Desc, "Another adapter");
    // The hardware ID is still the same here; a different description alone makes another device.
    EXPECT_FALSE(SameDevice(a, MakeDevInfo(second)));
}

TEST(DevInfo, LongTextsAreCutToTheirFields) {
    WLDevice device{};
    SetTextField(device.HWID, std::string(200, 'H'));
    SetTextField(device.Desc, std::string(200, 'D'));
    // A first cut already happens here: of 200 characters, 127 and the terminator fit.
    EXPECT_EQ(TextField(device.HWID).Length(), 127);
    const TDevInfo info = MakeDevInfo(device);
    // The hardware ID is cut a second time, from 127 to 63 characters, because its field in
    // TDevInfo is smaller. The description keeps its 127.
    EXPECT_EQ(TextField(info.HWID), AnsiString(std::string(63, 'H')));
    EXPECT_EQ(TextField(info.Desc), AnsiString(std::string(127, 'D')));
    EXPECT_EQ(info.HWID[63], '\0');
}

TEST(TextFields, ReadersStopAtTheFieldAndAtTheSsidLength) {
    char field[5];
    // A reader that relied on a terminator would run past the end of the array.
    std::memcpy(field, "ABCDE", 5); // no terminator inside the field
    EXPECT_EQ(TextField(field), "ABCDE");

    NDIS_802_11_SSID ssid;
    std::memset(ssid.Ssid, 'S', sizeof ssid.Ssid);
    ssid.SsidLength = 200; // never more than 32 bytes
    EXPECT_EQ(SsidText(ssid).Length(), 32);
    ssid.SsidLength = 4;
    EXPECT_EQ(SsidText(ssid), "SSSS");
    ssid.Ssid[2] = 0;
    // Two characters remain although the length says 4: a zero byte ends the text early.
    EXPECT_EQ(SsidText(ssid), "SS");

    // A cut never splits a UTF-8 sequence: 31 'a' and a 2-byte letter into 33 bytes.
    WLProfile p{};
    // Besides the terminator there is room for 32 bytes, but the text has 31 + 2 = 33. Only the
    // first byte of the last letter would fit, so the whole letter is dropped and 31 bytes remain.
    SetTextField(p.Ssid1, std::string(31, 'a') + "\xC3\xA9");
    EXPECT_EQ(TextField(p.Ssid1).Length(), 31);
}

} // namespace

// The survey buffer is read no further than the library says it wrote, nor
// beyond the buffer, whatever count it states.
TEST(SiteSurvey, EntriesEndWithTheReportedLengthAndTheBuffer) {
    // A count of 4 bytes and three entries of 120 bytes each, 364 bytes together.
    std::vector<std::uint8_t> buffer(4 + 3 * sizeof(NDIS_WLAN_BSSID_EX), 0);
    const std::uint32_t stated = 100000;
    std::memcpy(buffer.data(), &stated, 4);
    for (std::uint8_t i = 0; i < 3; ++i) {
        NDIS_WLAN_BSSID_EX entry{};
        // A one-letter name and an address of its own for each entry, so that none is unnamed,
        // unaddressed or a repeat.
        entry.Ssid.SsidLength = 1;
        entry.Ssid.Ssid[0] = 'N';
        entry.MacAddress[5] = static_cast<std::uint8_t>(i + 1);
        std::memcpy(buffer.data() + 4 + i * sizeof entry, &entry, sizeof entry);
    }
    // The smaller of the two lengths decides, and only whole entries count. A reported length of 4
    // + 240 + 119 = 363 is one byte short of the third entry and gives 2. A buffer of 184 bytes
    // holds one entry and half of the next and gives 1. With fewer than 4 bytes not even the count
    // can be read.
    const struct {
        std::size_t bufferSize;
        std::uint32_t reported;
        std::size_t entries;
    } cases[] = {
        {buffer.size(), 30724, 3},
        {buffer.size(), 4 + 2 * 120, 2},
        {buffer.size(), 4 + 2 * 120 + 119, 2},
        {buffer.size(), 3, 0},
        {4 + 120 + 60, 30724, 1},
        {2, 30724, 0},
    };
    for (const auto& c : cases) {
        // A copy of exactly bufferSize bytes, so a read beyond it is caught.
        const std::vector<std::uint8_t> given(
            buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.bufferSize));
        // A new list for each case, because the function appends to what it is given.
        std::vector<NDIS_WLAN_BSSID_EX> list;
        AppendSiteEntries(given.data(), given.size(), c.reported, list);
        EXPECT_EQ(list.size(), c.entries)
            << c.bufferSize << " bytes, " << c.reported << " reported";
    }
}
