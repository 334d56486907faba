#include "EngineTestSupport.h"
#include "core/WLRecords.h"
#include "platform/DataProtect.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

using engine_test::EngineFixture;

namespace {

const char* const Section = "LastApplyProf";

// Terminates a text field at its last byte.
template <std::size_t N> void End(char (&field)[N]) {
    field[N - 1] = '\0';
}

// A profile whose every member holds something other than zero and the
// read defaults: printable filler in the texts, unlike bytes elsewhere.
WLProfile FullProfile() {
    WLProfile p;
    auto* bytes = reinterpret_cast<unsigned char*>(&p);
    for (std::size_t i = 0; i < sizeof p; ++i)
        bytes[i] = static_cast<unsigned char>('A' + (i * 7) % 26);
    End(p.ProfileName), End(p.Ssid1), End(p.Ssid2), End(p.Ssid3), End(p.PassPhrase);
    End(p.WEPKey1), End(p.WEPKey2), End(p.WEPKey3), End(p.WEPKey4), End(p.WPAPassphrase);
    End(p.LoginName), End(p.LoginPassword), End(p.DomainName), End(p.sCertificate);
    End(p.sCertificate_Issuer), End(p.sCertAuthority), End(p.sCertAuthority_Issuer);
    End(p.NI.sz_CurProfile), End(p.NI.strScopeId), End(p.NI.strHostName), End(p.NI.strDomain);
    End(p.NI.strDomSufSearch), End(p.NI.strLoginUsr), End(p.NI.strLoginPsw);
    End(p.NI.strLoginDom);
    std::memset(p.Padding1, 0, sizeof p.Padding1);
    std::memset(p.Padding2, 0, sizeof p.Padding2);
    std::memset(p.Padding3, 0, sizeof p.Padding3);
    p.ApplyNetwork = 1;
    p.FuncMode = -5;
    p.NI.wFlags = 0xFFFF;
    p.NI.VPI = 0xFE;
    // An SSID that a plain line could not carry, with outer blanks.
    SetTextField(p.Ssid1, " a\r\nb]\n[x]=y ");
    SetTextField(p.WPAPassphrase, "correct horse battery");
    SetTextField(p.NI.strLoginPsw, "login secret");
    return p;
}

// Every line of a settings file is a section, a key with '=' or empty.
bool WellFormed(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const bool section = !line.empty() && line.front() == '[' && line.back() == ']';
        if (!line.empty() && !section && line.find('=') == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

TEST(ProfileIni, RoundTripsEveryMemberWithSecretsOnlyProtected) {
    EngineFixture f;
    f.Settings("[LastApplyProf]\nExtra=kept\n[After]\nKey=1\n");
    const WLProfile written = FullProfile();
    f.global.ProfToIniFile(&written, Section);

    const std::string text = f.SettingsText();
    EXPECT_TRUE(WellFormed(text)) << text;
    EXPECT_EQ(text.find("correct horse battery"), std::string::npos);
    EXPECT_EQ(text.find("login secret"), std::string::npos);
    EXPECT_EQ(f.Value(Section, "Extra"), "kept");
    EXPECT_EQ(f.Value("After", "Key"), "1");
    EXPECT_EQ(f.Value(Section, "APMacFilter0").size(), 12u);
    EXPECT_EQ(f.Value(Section, "ApplyNetwork"), "1");
    EXPECT_EQ(f.Value(Section, "NI_wFlags"), "65535");
    EXPECT_TRUE(platform::IsProtectedText(f.Value(Section, "WPAPassphrase")));

    WLProfile read{};
    ASSERT_TRUE(f.global.ProfFromIniFile(&read, Section));
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
    EXPECT_STREQ(read.Ssid1, " a\r\nb]\n[x]=y ");
}

TEST(ProfileIni, WritesTheSectionInOneRewriteOrNotAtAll) {
    EngineFixture f;
    const engine_test::CountingIni& counting =
        engine_test::CountRewrites(f.global, f.dir / "Torvane.bin");
    const WLProfile profile = FullProfile();
    f.global.ProfToIniFile(&profile, Section);
    EXPECT_EQ(counting.Rewrites(), 1);

    // A secret that cannot be protected is never written in clear: the
    // section stays as it was, whole.
    const std::string before = f.SettingsText();
    platform::SetProtectKeyFile("/proc/no-such-folder/protect.key");
    WLProfile changed = profile;
    std::strcpy(changed.Ssid2, "changed");
    f.global.ProfToIniFile(&changed, Section);
    EXPECT_EQ(f.SettingsText(), before);
}

TEST(ProfileIni, MissingOrUnreadableSectionLeavesTheRecordUntouched) {
    EngineFixture f;
    const WLProfile handedIn = FullProfile();
    WLProfile record = handedIn;
    f.Settings("[Setting]\nK=1\n[LastApplyProf]\n");
    EXPECT_FALSE(f.global.ProfFromIniFile(&record, Section));
    EXPECT_EQ(std::memcmp(&record, &handedIn, sizeof record), 0);

    // A settings file that cannot be read at all.
    std::filesystem::remove(f.dir / "Torvane.bin");
    std::filesystem::create_directory(f.dir / "Torvane.bin");
    EXPECT_FALSE(f.global.ProfFromIniFile(&record, Section));
    EXPECT_EQ(std::memcmp(&record, &handedIn, sizeof record), 0);
}

// A value with a zero byte in it, raw in the file or in the marked form:
// the field ends there and nothing after it stays behind the terminator, so
// the profile read equals the one written back from it and read again.
TEST(ProfileIni, AZeroByteInAValueEndsTheFieldAndReadsBackTheSame) {
    EngineFixture f;
    static const char text[] = "[LastApplyProf]\nSsid1=HomeNe\x01\0\x7F\xFD"
                               "E\x80junk\nProfileName=@esc:Cafe%00Bar\n";
    f.Settings(std::string(text, sizeof text - 1));
    WLProfile first{};
    ASSERT_TRUE(f.global.ProfFromIniFile(&first, Section));
    const auto field = [](const char* bytes, std::size_t size) { return std::string(bytes, size); };
    EXPECT_EQ(field(first.Ssid1, sizeof first.Ssid1),
              "HomeNe\x01" + std::string(sizeof first.Ssid1 - 7, '\0'));
    EXPECT_EQ(field(first.ProfileName, sizeof first.ProfileName),
              "Cafe" + std::string(sizeof first.ProfileName - 4, '\0'));

    f.global.ProfToIniFile(&first, Section);
    WLProfile again{};
    ASSERT_TRUE(f.global.ProfFromIniFile(&again, Section));
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
}

TEST(ProfileIni, ReadsDefaultsAndForgivingForms) {
    EngineFixture f;
    const std::string longName(300, 'n');
    f.Settings("[LastApplyProf]\nProfileName=" + longName +
               "\nChannel=0x24\nTxRate=fast\nAPMacFilter3=001a2b\nAPMacFilter4=11zz22\n"
               "NI_IpAddr=C0A8\nNI_VPI=257\nWPAPassphrase=typed by hand\n"
               "PassPhrase=TVP1:AAAAtampered\nApplyNetwork=2\n");
    WLProfile record = FullProfile();
    const WLProfile handedIn = record;
    ASSERT_TRUE(f.global.ProfFromIniFile(&record, Section));

    EXPECT_EQ(std::string(record.ProfileName), std::string(64, 'n'));
    EXPECT_EQ(record.Channel, 36);
    EXPECT_EQ(record.TxRate, 15); // no number: the default
    const std::uint8_t filter3[6] = {0x00,
                                     0x1A,
                                     0x2B,
                                     handedIn.APMacFilter[3][3],
                                     handedIn.APMacFilter[3][4],
                                     handedIn.APMacFilter[3][5]};
    EXPECT_EQ(std::memcmp(record.APMacFilter[3], filter3, 6), 0);
    EXPECT_EQ(record.APMacFilter[4][0], 0x11); // decoding stops at the first bad pair
    EXPECT_EQ(std::memcmp(record.APMacFilter[4] + 1, handedIn.APMacFilter[4] + 1, 5), 0);
    EXPECT_EQ(record.NI.IpAddr[0], 0xC0);
    EXPECT_EQ(record.NI.IpAddr[1], 0xA8);
    EXPECT_EQ(record.NI.IpAddr[2], handedIn.NI.IpAddr[2]);
    EXPECT_EQ(record.NI.VPI, 1); // low 8 bits
    EXPECT_STREQ(record.WPAPassphrase, "typed by hand");
    EXPECT_STREQ(record.PassPhrase, ""); // does not open: empty
    EXPECT_EQ(record.ApplyNetwork, 1);

    // Keys that are missing take the form's defaults; addresses and filter
    // entries stay as handed in.
    EXPECT_EQ(record.FuncMode, 0);
    EXPECT_EQ(record.NetworkMode, 1);
    EXPECT_EQ(record.ABGMode, 34);
    EXPECT_EQ(record.AuthenticationMode, 2);
    EXPECT_EQ(record.WPAEncryptionType, 1);
    EXPECT_EQ(record.FragThreshold, 2346);
    EXPECT_EQ(record.RTSThreshold, 2347);
    EXPECT_EQ(record.PreambleMode, 2);
    EXPECT_EQ(record.WEPKeyFormat, 0);
    EXPECT_EQ(record.QosEnabled, 0);
    EXPECT_EQ(record.NI.wFlags, 0);
    EXPECT_STREQ(record.NI.sz_CurProfile, "(EditingProfile)");
    EXPECT_STREQ(record.Ssid1, "");
    EXPECT_EQ(std::memcmp(record.APMacFilter[0], handedIn.APMacFilter[0], 6), 0);
    EXPECT_EQ(std::memcmp(record.NI.IpGate1, handedIn.NI.IpGate1, 4), 0);

    // The plain pass phrase is protected at the next write.
    f.global.ProfToIniFile(&record, Section);
    EXPECT_TRUE(platform::IsProtectedText(f.Value(Section, "WPAPassphrase")));
}
