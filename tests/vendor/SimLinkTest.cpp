// The simulated library as the program sees it: detection, scans, joining
// networks with the right credentials only, the link's status and addresses.

#include "SimTestSupport.h"

#include <map>
#include <string_view>
#include <vector>

namespace simtest {
namespace {

// Zeroes the whole field first, so a short text written over a longer one leaves no tail. The text
// must be shorter than the field to keep room for the terminator. A failed ASSERT returns only
// from this helper: the caller goes on with the field unchanged.
template <std::size_t N> void Put(char (&field)[N], std::string_view text) {
    ASSERT_LT(text.size(), N);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

// Baseline infrastructure profile that each test then changes field by field. The defaults matter:
// the cipher is TKIP, so an AES network needs wcAES set, WEP keys are read as hex, and DefaultKey
// stays 0, which selects WEPKey1.
WLProfile Station(std::string_view ssid, std::int32_t security) {
    WLProfile p{};
    p.FuncMode = pkStation;
    p.NetworkMode = Ndis802_11Infrastructure;
    p.ABGMode = wmABGTurbo;
    p.TxRate = 15;
    p.AuthenticationMode = Ndis802_11AuthModeAutoSwitch;
    p.EncryptionMethod = security;
    p.WEPKeyFormat = kfHex;
    p.WPAEncryptionType = wcTKIP;
    Put(p.ProfileName, "test");
    Put(p.Ssid1, ssid);
    return p;
}

std::uint32_t MediaState(SimLibrary& lib) {
    // Starts at a value that is no media state, so a query that writes nothing cannot pass for a
    // connected link.
    std::uint32_t state = 99;
    std::uint32_t written = 0;
    // This call reports success as 0, while the other library calls used here answer 1.
    EXPECT_EQ(lib.VantorWL_QueryOID(OID_GEN_MEDIA_CONNECT_STATUS, &state, 4, &written), 0);
    return state;
}

// Applies a profile as the program does; true when the link came up.
bool Apply(SimLibrary& lib, const WLProfile& profile) {
    WLStatus status{};
    // The link takes a status block, not a profile, so the profile is converted first.
    lib.VantorWL_WLProfileToWLStatus(&profile, &status);
    std::int32_t out = 0;
    EXPECT_EQ(lib.VantorWL_SetWLANStatus(&out, &status), 1);
    // SetWLANStatus answers 1 even when the credentials are wrong, so whether the link came up has
    // to be asked separately.
    return MediaState(lib) == NdisMediaStateConnected;
}

// Runs a survey and unpacks its buffer: a 4-byte count, then the entries without gaps. The length
// goes in as the capacity and comes back as the bytes used, so eight networks give 4 + 8 * 120 =
// 964.
std::vector<NDIS_WLAN_BSSID_EX> Scan(SimLibrary& lib) {
    EXPECT_EQ(lib.VantorWL_SiteSurveyScan(), 1);
    std::vector<std::uint8_t> buffer(kSiteSurveyBufferSize);
    std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
    EXPECT_EQ(lib.VantorWL_SiteSurveyGet(buffer.data(), &length), 1);
    std::uint32_t count = 0;
    std::memcpy(&count, buffer.data(), 4);
    std::vector<NDIS_WLAN_BSSID_EX> entries(count);
    std::memcpy(entries.data(), buffer.data() + 4, count * sizeof(NDIS_WLAN_BSSID_EX));
    // The literal 120 pins the entry size. If sizeof drifted away from it, the copy above would
    // cut the entries at the wrong places.
    EXPECT_EQ(length, 4 + count * 120);
    return entries;
}

using SimLink = SimTest;

TEST_F(SimLink, DetectsTheFirstPluggedAdapterByEmptyIdAndOthersByTheirId) {
    Start();
    // An empty HWID asks for the first plugged adapter, and the call fills in its id and
    // description.
    WLDevice device{};
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    EXPECT_STREQ(device.Desc, "Vantor 802.11abg Wireless USB Adapter");
    EXPECT_STREQ(device.HWID, "USB\\VID_0ACE&PID_1215");

    WLDevice byId{};
    Put(byId.HWID, "usb\\vid_0ace&pid_1215"); // hardware ids ignore letter case
    EXPECT_EQ(lib_.VantorWL_DevDetect(&byId), 1);
    WLDevice unplugged{};
    Put(unplugged.HWID, "PCI\\VEN_1814&DEV_0201");
    EXPECT_EQ(lib_.VantorWL_DevDetect(&unplugged), 0);
    EXPECT_EQ(unplugged.Desc[0], '\0');

    std::uint8_t mac[6] = {};
    std::uint32_t written = 0;
    EXPECT_EQ(lib_.VantorWL_QueryOID(OID_802_3_CURRENT_ADDRESS, mac, 6, &written), 0);
    EXPECT_EQ(written, 6u);
    const std::uint8_t expected[6] = {0x00, 0x0E, 0x8E, 0x21, 0x5A, 0x90};
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0);
    // One byte too few for an address: the query has to fail instead of cutting it short.
    EXPECT_NE(lib_.VantorWL_QueryOID(OID_802_3_CURRENT_ADDRESS, mac, 5, &written), 0);

    char domain[256];
    char driver[256];
    EXPECT_EQ(lib_.VantorWL_GetWLANDomain(domain), 1);
    EXPECT_STREQ(domain, "FCC");
    EXPECT_EQ(lib_.VantorWL_GetWLANDriverPath(driver), 1);
    EXPECT_STREQ(driver, "System32\\Drivers\\vantorwl.sys");
    // The driver file is installed in the Windows folder with its version.
    EXPECT_NE(
        ReadText(dir_ / "windows/System32/Drivers/vantorwl.sys").find("FileVersion=3.1.2.110"),
        std::string::npos);
}

// Networks are looked up by SSID, so the order of the scan does not matter. The privacy code says
// more than encrypted or not: both open networks give 0 and both WEP networks 1, while the WPA
// kinds have codes of their own.
TEST_F(SimLink, ScanListsTheDefaultNetworksWithChannelsAndSecurityCodes) {
    Start();
    Detect();
    struct Expected {
        int channel;
        std::uint32_t code;
        std::int32_t type;
        bool adhoc;
    };
    const std::map<std::string, Expected> expected = {
        {"CoffeeHouse", {1, 0, Ndis802_11OFDM24, false}},
        {"Warehouse-WEP64", {6, 1, Ndis802_11DS, false}},
        {"Library-WEP128", {11, 1, Ndis802_11OFDM24, false}},
        {"Office-WPA", {3, 20, Ndis802_11OFDM24, false}},
        {"Home-WPA2", {9, 123, Ndis802_11OFDM24, false}},
        {"Campus-8021X", {11, 113, Ndis802_11OFDM24, false}},
        {"Lab-5GHz", {36, 124, Ndis802_11OFDM5, false}},
        {"LAN-Party", {6, 0, Ndis802_11OFDM24, true}},
    };
    const auto entries = Scan(lib_);
    ASSERT_EQ(entries.size(), expected.size());
    for (const NDIS_WLAN_BSSID_EX& e : entries) {
        // The SSID is counted, so its length is passed along and no terminator is relied on.
        const std::string ssid(reinterpret_cast<const char*>(e.Ssid.Ssid), e.Ssid.SsidLength);
        SCOPED_TRACE(ssid);
        ASSERT_EQ(expected.count(ssid), 1u);
        const Expected& x = expected.at(ssid);
        // DSConfig holds a frequency in kHz, not a channel number; 2412000, for example, is
        // channel 1.
        EXPECT_EQ(lib_.VantorWL_FrequencyToChannel(e.Configuration.DSConfig), x.channel);
        EXPECT_EQ(e.Privacy, x.code);
        EXPECT_EQ(e.NetworkTypeInUse, x.type);
        EXPECT_EQ(e.InfrastructureMode, x.adhoc ? Ndis802_11IBSS : Ndis802_11Infrastructure);
        EXPECT_EQ(e.Length, 120u);
        EXPECT_LE(e.Rssi, -10);
        EXPECT_GE(e.Rssi, -100);
    }
}

// All cases run on one adapter, so each starts from the link the one before left. A refused case
// right after a joined one, such as WEP on the open network, therefore also shows that the old
// link is dropped.
TEST_F(SimLink, JoinsOnlyWithTheRightCredentials) {
    Start();
    Detect();
    struct Case {
        const char* what;
        WLProfile profile;
        bool joins;
    };
    std::vector<Case> cases;
    // The profile is taken by value, so the blocks below can go on changing p without touching
    // cases already stored.
    const auto add = [&](const char* what, WLProfile p, bool joins) {
        cases.push_back({what, p, joins});
    };
    add("open network, no security", Station("CoffeeHouse", stNone), true);
    add("open network with WEP", Station("CoffeeHouse", stWEP), false);
    add("no such network", Station("Nowhere", stNone), false);
    add("ANY joins an open network", Station("ANY", stNone), true);
    {
        WLProfile p = Station("Warehouse-WEP64", stWEP);
        p.WEPEncryptionLevel = wep64;
        // The index counts from zero: 1 selects WEPKey2.
        p.DefaultKey = 1;
        Put(p.WEPKey2, "C27236DFB1"); // key 2 of the pass phrase "badpw"
        add("WEP 64, key 2 of the phrase", p, true);
        Put(p.WEPKey2, "C27236DFB2");
        add("WEP 64, wrong key", p, false);
        // Now WEPKey1 holds the right digits and is selected, but the network uses the second key,
        // so the index has to match as well as the key.
        p.DefaultKey = 0;
        Put(p.WEPKey1, "C27236DFB1");
        add("WEP 64, right key at the wrong index", p, false);
    }
    {
        WLProfile p = Station("Library-WEP128", stWEP);
        p.WEPEncryptionLevel = wep128;
        // Thirteen bytes written as 26 hex digits, against ten digits for WEP 64.
        Put(p.WEPKey1, "1c1f9289ba0a0a0eaa111785ab");
        add("WEP 128, hex key in lower case", p, true);
    }
    {
        WLProfile p = Station("Office-WPA", stWPAPSK);
        Put(p.WPAPassphrase, "office-tkip-2005");
        add("WPA-PSK TKIP", p, true);
        p.WPAEncryptionType = wcAES;
        add("WPA-PSK with the wrong cipher", p, false);
    }
    {
        WLProfile p = Station("Home-WPA2", stWPA2PSK);
        p.WPAEncryptionType = wcAES;
        Put(p.WPAPassphrase, "correct horse battery");
        add("WPA2-PSK AES", p, true);
        Put(p.WPAPassphrase, "correct horse battery!");
        add("WPA2-PSK, wrong pass phrase", p, false);
        // Below the eight characters that a WPA pass phrase needs.
        Put(p.WPAPassphrase, "short");
        add("WPA2-PSK, pass phrase too short", p, false);
        // The right phrase is put back so that the security type is the only thing wrong in the
        // next case.
        Put(p.WPAPassphrase, "correct horse battery");
        p.EncryptionMethod = stWPAPSK;
        add("WPA2 network, WPA profile", p, false);
    }
    {
        WLProfile p = Station("Lab-5GHz", stWPA2PSK);
        p.WPAEncryptionType = wcAES;
        Put(p.WPAPassphrase, "five-gigahertz");
        // The security settings are right in both cases here, so the band alone decides.
        p.ABGMode = wmBG;
        add("5 GHz network, 2.4 GHz profile", p, false);
        p.ABGMode = wmA;
        add("5 GHz network, 802.11a profile", p, true);
    }
    {
        WLProfile p = Station("Campus-8021X", stWPA2);
        p.WPAEncryptionType = wcAES;
        // From here p builds up from case to case: each step changes what it names and keeps the
        // rest, so the order of these lines matters.
        p.MS8021xAuthMode = eapPEAP;
        Put(p.LoginName, "Alice");
        Put(p.LoginPassword, "wonderland");
        add("802.1x PEAP user", p, true);
        Put(p.LoginPassword, "Wonderland");
        add("802.1x wrong password", p, false);
        Put(p.LoginPassword, "wonderland");
        // A wrong authority does no harm as long as ValidateServerCert is 0, the value Station
        // leaves; the same name fails once the check is turned on.
        Put(p.sCertAuthority, "Example Public CA");
        add("802.1x, another authority, server not validated", p, true);
        p.ValidateServerCert = 1;
        add("802.1x, server certificate of another authority", p, false);
        Put(p.sCertAuthority, "");
        add("802.1x, server validated without an authority", p, false);
        Put(p.sCertAuthority, "Campus Root CA");
        add("802.1x, trusted server authority", p, true);
        // The login name and password are still the right ones, so the unknown certificate below
        // shows that TLS does not fall back on them.
        p.MS8021xAuthMode = eapTLS;
        Put(p.sCertificate, "alice@campus.example");
        add("802.1x TLS with the personal certificate", p, true);
        Put(p.sCertificate, "mallory@campus.example");
        add("802.1x TLS with an unknown certificate", p, false);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Apply(lib_, c.profile), c.joins) << c.what;
    }
}

// The scenario gives the network its key as 64 hex digits, a ready 256-bit key instead of a
// phrase. The profile gives the phrase, so the link comes up only if the library derives the same
// key from phrase and SSID. Changing the last letter must break it.
TEST_F(SimLink, PreSharedKeyFollowsTheIeeeTestVector) {
    // IEEE 802.11i: pass phrase "password", SSID "IEEE".
    UseScenario("[Adapter a]\nHWID=X\nMAC=00:11:22:33:44:55\n"
                "[Network ieee]\nSSID=IEEE\nBSSID=00:11:22:33:44:66\nChannel=6\nSecurity=123\n"
                "PasyJbyhih=w88f9gp87ls2mpcv7uyw8x66b97s1q423w11cg6r718x52x12nvm835b0541r84b\n");
    Start();
    Detect();
    WLProfile p = Station("IEEE", stWPA2PSK);
    p.WPAEncryptionType = wcAES;
    Put(p.WPAPassphrase, "password");
    EXPECT_TRUE(Apply(lib_, p));
    Put(p.WPAPassphrase, "passwore");
    EXPECT_FALSE(Apply(lib_, p));
}

TEST_F(SimLink, LinkReportsTheNetworkGrowingCountersAndAnAddress) {
    Start();
    Detect();
    WLProfile p = Station("Home-WPA2", stWPA2PSK);
    p.WPAEncryptionType = wcAES;
    // Replaces the automatic mode from Station, since the status is expected to report this exact
    // mode below.
    p.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
    Put(p.WPAPassphrase, "correct horse battery");
    ASSERT_TRUE(Apply(lib_, p));

    WLStatus first{};
    WLStatus second{};
    std::int32_t more = -1;
    ASSERT_EQ(lib_.VantorWL_GetWLANStatus(&more, &first), 1);
    EXPECT_EQ(more, 0);
    // A second snapshot right after the first: the byte and frame counters must have grown
    // although the test sends nothing.
    ASSERT_EQ(lib_.VantorWL_GetWLANStatus(&more, &second), 1);
    EXPECT_EQ(first.MediaState, NdisMediaStateConnected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.Ssid.Ssid), first.Ssid.SsidLength),
              "Home-WPA2");
    const std::uint8_t bssid[6] = {0x00, 0x14, 0xBF, 0x10, 0x00, 0x05};
    EXPECT_EQ(std::memcmp(first.Bssid, bssid, 6), 0);
    EXPECT_EQ(lib_.VantorWL_FrequencyToChannel(first.Frequency), 9);
    EXPECT_EQ(first.InfrastructureMode, Ndis802_11Infrastructure);
    EXPECT_EQ(first.EncryptionMethod, stWPA2PSK);
    EXPECT_EQ(first.AuthenticationMode, Ndis802_11AuthModeWPA2PSK);
    EXPECT_EQ(first.NetworkTypeInUse, Ndis802_11OFDM24);
    EXPECT_GT(first.TxRate, 0);
    EXPECT_GT(second.RxBytes, first.RxBytes);
    EXPECT_GT(second.TxBytes, first.TxBytes);
    EXPECT_GT(second.TotalRx, first.TotalRx);
    // The signal may waver, so three either way is accepted.
    EXPECT_NEAR(first.Rssi, -41, 3);
    // The status carries no trace of the key the link was made with.
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&first);
    // Counts the zero bytes from offset 248 up to 2615; a result of 2368 means that not one byte
    // there is set. The offsets are fixed, so they must follow any change to the layout of
    // WLStatus.
    EXPECT_EQ(std::count(raw + 248, raw + 248 + 2368, 0), 2368);

    NetworkInfo info{};
    ASSERT_EQ(lib_.VantorWL_GetNetworkInfo(&info), 1);
    char text[kIPTextSize];
    lib_.VantorWL_IPDataToStr(info.IpAddr, text);
    // rfind at position 0 works as a starts-with test: it gives 0 when the text begins with the
    // prefix and npos otherwise. The last number of the address is left open.
    EXPECT_EQ(std::string(text).rfind("192.168.1.", 0), 0u) << text;
    EXPECT_EQ(info.IpGate1[3], 1);
    EXPECT_STREQ(info.sz_CurProfile, "test");

    // After a release the address converts to an empty text; a renewal must bring back one from
    // the same range.
    ASSERT_EQ(lib_.VantorWL_IPRelease(), 1);
    lib_.VantorWL_GetNetworkInfo(&info);
    lib_.VantorWL_IPDataToStr(info.IpAddr, text);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(lib_.VantorWL_IPRenew(), 1);
    lib_.VantorWL_GetNetworkInfo(&info);
    lib_.VantorWL_IPDataToStr(info.IpAddr, text);
    EXPECT_EQ(std::string(text).rfind("192.168.1.", 0), 0u) << text;
}

// The profile's SSID decides: a cell found in the air is joined with its own settings, and an
// unknown name starts a new cell from the profile's band and channel. The joining profile leaves
// Channel at 0.
TEST_F(SimLink, AdHocJoinsACellOrStartsOne) {
    Start();
    Detect();
    WLProfile join = Station("LAN-Party", stNone);
    join.NetworkMode = Ndis802_11IBSS;
    ASSERT_TRUE(Apply(lib_, join));
    WLStatus s{};
    std::int32_t more = 0;
    lib_.VantorWL_GetWLANStatus(&more, &s);
    EXPECT_EQ(s.InfrastructureMode, Ndis802_11IBSS);
    // The bit for a locally administered address, as cells make up their own BSSID instead of
    // using a vendor's.
    EXPECT_EQ(s.Bssid[0], 0x02);

    WLProfile start = Station("MyCell", stNone);
    start.NetworkMode = Ndis802_11IBSS;
    start.AdHocBand = Ndis802_11OFDM5;
    start.Channel = 40;
    ASSERT_TRUE(Apply(lib_, start));
    lib_.VantorWL_GetWLANStatus(&more, &s);
    EXPECT_EQ(lib_.VantorWL_FrequencyToChannel(s.Frequency), 40);
    EXPECT_EQ(s.NetworkTypeInUse, Ndis802_11OFDM5);

    // A known cell with other security is refused; the adapter does not start a second one under
    // the same name.
    WLProfile wrong = Station("LAN-Party", stWEP); // the cell is open
    wrong.NetworkMode = Ndis802_11IBSS;
    EXPECT_FALSE(Apply(lib_, wrong));
}

// The list is a run of 6-byte addresses closed by an all-zero one. Three stations fill bytes 0 to
// 17, so the end mark sits at 18 to 23. The return value is the number of stations.
TEST_F(SimLink, SoftAccessPointListsStationsThroughItsFilter) {
    Start();
    Detect();
    std::vector<std::uint8_t> stations(kStationListBufferSize);
    EXPECT_EQ(lib_.VantorWL_GetAPStationList(stations.data()), 0); // station mode: none

    WLProfile ap = Station("WLAN_AP", stNone);
    ap.FuncMode = pkAP;
    ap.ABGMode = wmBG;
    ap.Channel = 6;
    ASSERT_TRUE(Apply(lib_, ap));
    EXPECT_EQ(lib_.VantorWL_GetAPStationList(stations.data()), 3);
    EXPECT_EQ(stations[0], 0x00);
    EXPECT_EQ(stations[5], 0x03);                                              // 00:1B:63:A1:02:03
    EXPECT_EQ(std::count(stations.begin() + 18, stations.begin() + 24, 0), 6); // ended

    // One of the three stations: accepting only this one leaves 1, rejecting it leaves 3 - 1 = 2.
    const std::uint8_t phone[6] = {0x00, 0x23, 0x12, 0x5C, 0x7F, 0x40};
    std::memcpy(ap.APMacFilter[0], phone, 6);
    ap.APMacFilterMode = mfAccept;
    // A changed filter takes effect when the profile is applied again.
    ASSERT_TRUE(Apply(lib_, ap));
    EXPECT_EQ(lib_.VantorWL_GetAPStationList(stations.data()), 1);
    EXPECT_EQ(std::memcmp(stations.data(), phone, 6), 0);
    ap.APMacFilterMode = mfReject;
    ASSERT_TRUE(Apply(lib_, ap));
    EXPECT_EQ(lib_.VantorWL_GetAPStationList(stations.data()), 2);
}

// Each DevDetect call uses up one probe, so two fail and the third finds the adapter. A caller
// that changes addresses has to retry before it takes the adapter for unplugged.
TEST_F(SimLink, NewNetworkSettingsMakeTheAdapterVanishForAFewProbes) {
    Start();
    Detect();
    NetworkInfo info{};
    info.wNetFlags = 1; // fixed addresses
    const std::uint8_t ip[4] = {10, 0, 0, 7};
    std::memcpy(info.IpAddr, ip, 4);
    ASSERT_EQ(lib_.VantorWL_SetNetworkInfo(&info), 1);
    WLDevice device{};
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 0); // VanishProbes=2 in the default world
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 0);
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    NetworkInfo back{};
    ASSERT_EQ(lib_.VantorWL_GetNetworkInfo(&back), 1);
    EXPECT_EQ(std::memcmp(back.IpAddr, ip, 4), 0);
    // Only the lowest bit is compared, so other flags may differ from what was set.
    EXPECT_EQ(back.wNetFlags & 1, 1);
}

TEST_F(SimLink, ServiceCertificatesAndChannelConversions) {
    Start();
    Detect();
    // The states are the Windows service codes: 4 for running, 1 for stopped.
    EXPECT_EQ(lib_.VantorWL_Get_WZCService(), 4); // running at start in the default world
    lib_.VantorWL_Set_WZCService(0);
    EXPECT_EQ(lib_.VantorWL_Get_WZCService(), 1);
    lib_.VantorWL_Set_WZCService(1);
    EXPECT_EQ(lib_.VantorWL_Get_WZCService(), 4);

    CertInfo* list = nullptr;
    // The return value is the number of certificates, and the list pointer is set to the first of
    // them.
    ASSERT_EQ(lib_.VantorWL_EnumCertificates(&list, ckPersonal), 1);
    EXPECT_STREQ(list[0].Name, "alice@campus.example");
    EXPECT_STREQ(list[0].Issuer, "Campus Root CA");
    ASSERT_EQ(lib_.VantorWL_EnumCertificates(&list, ckCA), 2);
    EXPECT_STREQ(list[1].Name, "Example Public CA");
    // An unknown kind gives no entries and must also reset the pointer, which still holds the list
    // from the call before.
    EXPECT_EQ(lib_.VantorWL_EnumCertificates(&list, 2), 0);
    EXPECT_EQ(list, nullptr);

    // Frequencies are in kHz and must hit a channel exactly: 2413000 and 2412500 lie beside
    // channel 1 and give 0. Channel 14 breaks the 5 MHz grid, 12 MHz above 13, and 4920000 is 184
    // because channels there count from 4000 MHz: 920 / 5.
    const std::pair<std::uint32_t, int> conversions[] = {
        {2412000, 1},   {2472000, 13}, {2484000, 14}, {5180000, 36}, {5825000, 165},
        {4920000, 184}, {2413000, 0},  {2412500, 0},  {0, 0},        {6000000, 0},
    };
    for (const auto& [kHz, channel] : conversions) {
        EXPECT_EQ(lib_.VantorWL_FrequencyToChannel(kHz), channel) << kHz;
        // 0 means no channel, so there is nothing to convert back.
        if (channel) {
            EXPECT_EQ(lib_.VantorWL_ChannelToFrequency(channel), kHz);
        }
    }
    char text[kIPTextSize];
    const std::uint8_t address[4] = {192, 168, 0, 254};
    ASSERT_EQ(lib_.VantorWL_IPDataToStr(address, text), 1);
    EXPECT_STREQ(text, "192.168.0.254");
    std::uint8_t parsed[4] = {};
    EXPECT_EQ(lib_.VantorWL_StrToIPData("10.1.2.3", parsed), 1);
    EXPECT_EQ(parsed[3], 3);
    // Each part must fit in a byte, and 256 is the first value that does not.
    EXPECT_EQ(lib_.VantorWL_StrToIPData("10.1.2.256", parsed), 0);
}

TEST_F(SimLink, ChannelListsFollowTheDomain) {
    Start();
    Detect();
    const auto range = [](int first, int last) {
        std::vector<int> out;
        for (int c = first; c <= last; ++c) {
            out.push_back(c);
        }
        return out;
    };
    // Leaves out 120, 124 and 128, which the ETSI list has, and goes on to 165 where that one
    // stops at 140.
    const std::vector<int> fcc5 = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108,
                                   112, 116, 132, 136, 140, 149, 153, 157, 161, 165};
    const std::vector<int> etsi5 = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104,
                                    108, 112, 116, 120, 124, 128, 132, 136, 140};
    struct Case {
        const char* domain;
        int band;
        bool softAP;
        std::vector<int> channels;
    };
    // Domain names ignore letter case, and an unknown domain or band gives an empty list. A soft
    // access point gets fewer channels: at 5 GHz those from 52 to 140 are missing, and in the MKK
    // domain channel 14 is for stations in band B only.
    const std::vector<Case> cases = {
        {"FCC", bmB, false, range(1, 11)},
        {"FCC", bmG, false, range(1, 11)},
        {"fcc", bmG, true, range(1, 11)},
        {"ETSI", bmG, false, range(1, 13)},
        {"MKK", bmB, false, range(1, 14)},
        {"MKK", bmG, false, range(1, 13)},
        {"MKK", bmB, true, range(1, 13)},
        {"SPAIN", bmB, false, range(10, 11)},
        {"FRANCE", bmG, false, range(10, 13)},
        {"FCC", bmA, false, fcc5},
        {"FCC", bmA, true, {36, 40, 44, 48, 149, 153, 157, 161, 165}},
        {"ETSI", bmA, false, etsi5},
        {"ETSI", bmA, true, {36, 40, 44, 48}},
        {"MKK", bmA, true, {36, 40, 44, 48}},
        {"MARS", bmG, false, {}},
        {"FCC", 3, false, {}},
    };
    for (const Case& c : cases) {
        // The -1 filling marks untouched entries, so the one right after the list tells whether
        // the call wrote too far. The capacity must exceed the longest list, 21 channels, for that
        // entry to exist.
        std::vector<std::int32_t> buffer(kChannelListCapacity, -1);
        // Both entry points are function pointers with the same signature, so one call serves
        // either list.
        const auto fn =
            c.softAP ? lib_.VantorWL_GetAPAllowedChannel : lib_.VantorWL_GetAllowedChannel;
        const int count = fn(buffer.data(), c.band, c.domain);
        // Clamped so that a negative count gives an empty vector and not an invalid range.
        const std::vector<int> got(buffer.begin(), buffer.begin() + std::max(count, 0));
        EXPECT_EQ(got, c.channels) << c.domain << " band " << c.band << (c.softAP ? " AP" : "");
        EXPECT_EQ(buffer[static_cast<std::size_t>(std::max(count, 0))], -1)
            << "wrote past the list";
    }
}

} // namespace
} // namespace simtest
