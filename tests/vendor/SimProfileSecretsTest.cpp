// The secrets of the simulated library's stored profiles: only the per-user
// protected form reaches a file, files of the earlier plain form still read,
// and a secret that does not open reads as empty.

#include "SimTestSupport.h"
#include "vendor/sim/SimText.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace simtest {
namespace {

// One secret field of the record and the text a test puts there.
struct Secret {
    const char* name;
    char* (*field)(WLProfile&);
    std::size_t width;
    const char* text;
};

#define SIMTEST_SECRET(member, text)                                                               \
    Secret {                                                                                       \
#member, [](WLProfile & p) { return &p.member[0]; }, sizeof(WLProfile::member), text       \
    }

const std::vector<Secret>& Secrets() {
    static const std::vector<Secret> secrets = {
        SIMTEST_SECRET(PassPhrase, "wep phrase Quartz-81"),
        SIMTEST_SECRET(WEPKey1, "A1B2C3D4E5"),
        SIMTEST_SECRET(WEPKey2, "0F1E2D3C4B5A69788796A5B4C3"),
        SIMTEST_SECRET(WEPKey3, "7766554433"),
        SIMTEST_SECRET(WEPKey4, "C0FFEE1234"),
        SIMTEST_SECRET(WPAPassphrase, "wpa phrase Lantern-42"),
        SIMTEST_SECRET(LoginPassword, "dot1x Marble-93"),
        SIMTEST_SECRET(NI.strLoginPsw, "netlogin Copper-17"),
    };
    return secrets;
}

#undef SIMTEST_SECRET

constexpr const char* kSsid = "PlainSsidVisible";

// A whole record of varied bytes with readable secrets and SSID.
WLProfile WithSecrets() {
    WLProfile p;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&p);
    for (std::size_t i = 0; i < sizeof p; ++i) {
        bytes[i] = static_cast<std::uint8_t>(0x41 + i * 13);
    }
    vantorsim::CopyToField(p.Ssid1, sizeof p.Ssid1, kSsid);
    for (const Secret& s : Secrets()) {
        vantorsim::CopyToField(s.field(p), s.width, s.text);
    }
    return p;
}

bool Same(const WLProfile& a, const WLProfile& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class SimProfileSecrets : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        ::setenv("VANTORSIM_LOG", (dir_ / "sim.log").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("VANTORSIM_LOG"); }

    // The one profile file of the test's store.
    fs::path ProfileFile() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "home/profiles")) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    std::string KeyFile() { return dir_ / "config/torvane/protect.key"; }

    // What a file and the log show of the secrets.
    void ExpectNoSecretIn(const std::string& text, const std::string& what) {
        for (const Secret& s : Secrets()) {
            EXPECT_EQ(text.find(s.text), std::string::npos) << s.name << " in clear in " << what;
        }
    }
};

TEST_F(SimProfileSecrets, StoredFileHoldsNoSecretInClearAndReadsBackExactly) {
    Start();
    const WLProfile stored = WithSecrets();
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Home", &stored), 1);

    const std::string file = ReadText(ProfileFile());
    ExpectNoSecretIn(file, "the profile file");
    EXPECT_NE(file.find(kSsid), std::string::npos); // the rest of the record is plain
    EXPECT_EQ(Count(file, "TVP1:"), Secrets().size());

    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Home", &got), 1);
    EXPECT_TRUE(Same(got, stored));
    EXPECT_EQ(::access(KeyFile().c_str(), F_OK), 0) << "the user's key in the configuration folder";
}

TEST_F(SimProfileSecrets, FileOfTheEarlierPlainFormReadsAndIsSealedAtTheNextStore) {
    Start();
    const WLProfile first = WithSecrets();
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("First", &first), 1);
    WLProfile older = WithSecrets();
    older.Channel = 11;
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Older", &older), 1);

    // The earlier form: magic, sequence, name length, name, the record in clear.
    const fs::path path = [&] {
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "home/profiles")) {
            if (entry.is_regular_file() &&
                ReadText(entry.path()).find("Older") != std::string::npos)
                return entry.path();
        }
        return fs::path();
    }();
    ASSERT_FALSE(path.empty());
    std::string plain = "VWLPRF01";
    const std::uint64_t sequence = 1;
    const std::uint32_t length = 5;
    plain.append(reinterpret_cast<const char*>(&sequence), sizeof sequence);
    plain.append(reinterpret_cast<const char*>(&length), sizeof length);
    plain += "Older";
    plain.append(reinterpret_cast<const char*>(&older), sizeof older);
    WriteText(path, plain);

    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Older", &got), 1);
    EXPECT_TRUE(Same(got, older));
    char name[kProfileNameBufferSize];
    EXPECT_EQ(lib_.VantorWL_EnumWLProfiles(1, name), 1);
    EXPECT_STREQ(name, "Older"); // keeps its place

    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Older", &older), 1);
    ExpectNoSecretIn(ReadText(path), "the stored again file");
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Older", &got), 1);
    EXPECT_TRUE(Same(got, older));
}

// How a sealed secret comes to be unopenable, and which secrets are then lost.
struct Unopenable {
    const char* what;
    std::function<void(const std::string& keyFile, const fs::path& profileFile)> make;
    bool onlyFirstLost;
};

TEST_F(SimProfileSecrets, SecretThatDoesNotOpenReadsAsEmptyAndIsLoggedWithoutItsText) {
    const std::vector<Unopenable> cases = {
        {"another user's key",
         [](const std::string& keyFile, const fs::path&) {
             WriteText(keyFile, std::string(32, '\x5A'));
             fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
         },
         false},
        {"no key at all", [](const std::string& keyFile, const fs::path&) { fs::remove(keyFile); },
         false},
        {"an altered sealed value",
         [](const std::string&, const fs::path& profileFile) {
             std::string text = ReadText(profileFile);
             // The first sealed field is the WEP pass phrase; 20 lands in its sealed bytes.
             const std::size_t at = text.find("TVP1:") + 20;
             text[at] = text[at] == 'A' ? 'B' : 'A';
             WriteText(profileFile, text);
         },
         true},
    };
    Start();
    for (const Unopenable& c : cases) {
        SCOPED_TRACE(c.what);
        lib_.VantorWL_DeleteWLProfile("Cafe");
        fs::remove_all(dir_.Path() / "config"); // a fresh key for each case
        fs::remove(dir_ / "sim.log");
        const WLProfile stored = WithSecrets();
        ASSERT_EQ(lib_.VantorWL_SetWLProfile("Cafe", &stored), 1);
        c.make(KeyFile(), ProfileFile());

        WLProfile got{};
        ASSERT_EQ(lib_.VantorWL_GetWLProfile("Cafe", &got), 1);
        WLProfile want = stored;
        for (std::size_t i = 0; i < Secrets().size(); ++i) {
            const Secret& s = Secrets()[i];
            if (i == 0 || !c.onlyFirstLost) {
                std::memset(s.field(want), 0, s.width);
            }
        }
        EXPECT_TRUE(Same(got, want));
        char name[kProfileNameBufferSize];
        EXPECT_EQ(lib_.VantorWL_EnumWLProfiles(0, name), 1); // still listed

        const std::string log = ReadText(dir_ / "sim.log");
        EXPECT_NE(log.find("PassPhrase cannot be unprotected"), std::string::npos) << log;
        EXPECT_EQ(Count(log, "cannot be unprotected"), c.onlyFirstLost ? 1u : Secrets().size());
        ExpectNoSecretIn(log, "the log");
    }
}

// The utility drops a profile the library does not list and applies another
// network: a damaged sealed list loses the secrets only.
TEST_F(SimProfileSecrets, DamagedSealedListLeavesTheProfileListedWithEmptySecrets) {
    Start();
    const WLProfile stored = WithSecrets();
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Cafe", &stored), 1);
    std::string file = ReadText(ProfileFile());
    const std::size_t firstLength = 8 + 8 + 4 + 4 + sizeof(WLProfile); // after head and record
    file[firstLength + 1] = static_cast<char>(file[firstLength + 1] + 1);
    WriteText(ProfileFile(), file);

    char name[kProfileNameBufferSize];
    ASSERT_EQ(lib_.VantorWL_EnumWLProfiles(0, name), 1);
    EXPECT_STREQ(name, "Cafe");
    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Cafe", &got), 1);
    WLProfile want = stored;
    for (const Secret& s : Secrets()) {
        std::memset(s.field(want), 0, s.width);
    }
    EXPECT_TRUE(Same(got, want));
    const std::string log = ReadText(dir_ / "sim.log");
    EXPECT_NE(log.find("sealed secrets damaged (the length of "), std::string::npos) << log;
    ExpectNoSecretIn(log, "the log");
    EXPECT_EQ(ReadText(ProfileFile()), file) << "kept until it is stored again";
}

// Blank secret fields are stored as empty texts: a profile without secrets
// is stored and read without the protection key, and only the fields that
// hold something are sealed.
TEST_F(SimProfileSecrets, OnlyFieldsThatHoldSomethingAreSealed) {
    Start();
    WLProfile open = WithSecrets();
    for (const Secret& s : Secrets()) {
        std::memset(s.field(open), 0, s.width);
    }
    WriteText(dir_ / "not-a-folder", "");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "not-a-folder").c_str(), 1);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Open", &open), 1);
    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Open", &got), 1);
    EXPECT_TRUE(Same(got, open));
    EXPECT_EQ(Count(ReadText(ProfileFile()), "TVP1:"), 0u);

    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    WLProfile one = open;
    const Secret& wpa = Secrets().back();
    std::memcpy(wpa.field(one), wpa.text, std::strlen(wpa.text));
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Open", &one), 1);
    const std::string file = ReadText(ProfileFile());
    EXPECT_EQ(Count(file, "TVP1:"), 1u);
    EXPECT_EQ(file.find(wpa.text), std::string::npos);
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Open", &got), 1);
    EXPECT_TRUE(Same(got, one));
}

TEST_F(SimProfileSecrets, WithoutProtectionNothingIsStored) {
    Start();
    const WLProfile before = WithSecrets();
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Home", &before), 1);
    // A configuration folder that cannot be made: no key to protect with.
    WriteText(dir_ / "not-a-folder", "");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "not-a-folder").c_str(), 1);

    WLProfile changed = WithSecrets();
    vantorsim::CopyToField(changed.WPAPassphrase, sizeof changed.WPAPassphrase, "fresh Secret-55");
    EXPECT_EQ(lib_.VantorWL_SetWLProfile("Home", &changed), 0);
    EXPECT_EQ(lib_.VantorWL_SetWLProfile("Another", &changed), 0);

    const std::string file = ReadText(ProfileFile()); // still only the first one
    EXPECT_EQ(file.find("fresh Secret-55"), std::string::npos);
    const std::string log = ReadText(dir_ / "sim.log");
    EXPECT_NE(log.find("cannot be protected (protection key is unavailable)"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("fresh Secret-55"), std::string::npos);

    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("Home", &got), 1);
    EXPECT_TRUE(Same(got, before));
}

} // namespace
} // namespace simtest
