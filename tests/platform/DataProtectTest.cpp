/*
 * Seals text under a key file in a temporary folder and checks that it opens again only unaltered
 * and under the same key. The sealed form is a prefix followed by Base64 of a version byte, nonce,
 * ciphertext and tag; the tests damage those bytes to tell malformed input from input that fails
 * authentication. The key path outlives a single test, so the fixture sets it before each one and
 * resets it afterwards.
 */
#include "platform/DataProtect.h"
#include "platform/Base64.h"
#include "tests/support/ProcessMaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using platform::ProtectError;

class DataProtect : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tvkey-XXXXXX";
        folder = ::mkdtemp(pattern);
        UseKey("user.key");
    }
    void TearDown() override {
        platform::SetProtectKeyFile("");
        std::filesystem::remove_all(folder);
    }
    // Only names the file; the first Protect under that name creates the key in it.
    void UseKey(const std::string& name) { platform::SetProtectKeyFile(folder + "/" + name); }
    std::string Protect(const std::string& plain) {
        const auto result = platform::ProtectData(plain);
        EXPECT_TRUE(result.ok()) << platform::ProtectErrorText(result.error);
        return result.text;
    }
    // Changes the sealed bytes behind the text, keeping the text well formed.
    static std::string Reseal(const std::string& text,
                              const std::function<void(std::vector<unsigned char>&)>& change) {
        // The decoded value is used unchecked, so the text must come from Protect.
        auto sealed = platform::Base64Decode(text.substr(platform::kProtectedPrefix.size()));
        change(*sealed);
        return std::string(platform::kProtectedPrefix) + platform::Base64Encode(*sealed);
    }
    std::string folder;
};

TEST_F(DataProtect, RoundTripsAnyBytesAsOneIniSafeLine) {
    // The explicit length 9 keeps the leading NUL byte, at which a plain literal would end.
    for (const std::string& plain : {std::string(), std::string("s3cret pass phrase"),
                                     std::string("\0\n\r=;[x]\xff", 9), std::string(500, 'k')}) {
        const std::string text = Protect(plain);
        EXPECT_TRUE(platform::IsProtectedText(text));
        EXPECT_EQ(text.find_first_of("\r\n\0 ;=[]", platform::kProtectedPrefix.size()),
                  std::string::npos);
        // An empty string is found in any text, so for the empty secret a byte that the sealed
        // text cannot contain is searched for instead.
        EXPECT_EQ(text.find(plain.empty() ? "\x01" : plain), std::string::npos);
        const auto opened = platform::UnprotectData(text);
        ASSERT_TRUE(opened.ok()) << platform::ProtectErrorText(opened.error);
        EXPECT_EQ(opened.text, plain);
    }
    // A fresh nonce each time: equal secrets do not look equal.
    EXPECT_NE(Protect("same"), Protect("same"));
}

TEST_F(DataProtect, KeyFileIsCreatedPrivateOnFirstUse) {
    Protect("x");
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/user.key").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST_F(DataProtect, EveryAlteredValueFailsWithoutText) {
    const std::string text = Protect("wpa passphrase");
    // Version byte, nonce, the 14 characters of the secret and tag: 43 bytes. Stepping by 7 from
    // 1, the loop below flips bytes 1 and 8 in the nonce, 15 and 22 in the ciphertext, 29 and 36
    // in the tag. Byte 0 is left out because a changed version is Malformed, not Rejected.
    const std::size_t sealedSize = 1 + 12 + 14 + 16;
    struct Case {
        const char* what;
        std::string value;
        ProtectError expected;
    };
    // Losing one byte leaves 42, which still parse and fail only at the tag; 13 bytes are just
    // version and nonce, with no tag to check.
    std::vector<Case> cases = {
        {"truncated by one byte", Reseal(text, [](auto& b) { b.pop_back(); }),
         ProtectError::Rejected},
        {"cut to the header", Reseal(text, [](auto& b) { b.resize(13); }), ProtectError::Malformed},
        {"other format version", Reseal(text, [](auto& b) { b[0] = 2; }), ProtectError::Malformed},
        {"text cut mid-character", text.substr(0, text.size() - 1), ProtectError::Malformed},
        {"not base64", std::string(platform::kProtectedPrefix) + "!!!!", ProtectError::Malformed},
        {"plain value", "wpa passphrase", ProtectError::NotProtected},
    };
    // A flipped bit anywhere: nonce, ciphertext or tag.
    for (std::size_t byte = 1; byte < sealedSize; byte += 7)
        cases.push_back({"flipped bit", Reseal(text, [byte](auto& b) { b[byte] ^= 0x10; }),
                         ProtectError::Rejected});
    for (const Case& c : cases) {
        const auto result = platform::UnprotectData(c.value);
        EXPECT_EQ(result.error, c.expected) << c.what;
        EXPECT_TRUE(result.text.empty()) << c.what;
    }
}

TEST_F(DataProtect, ValueUnderAnotherKeyFails) {
    const std::string text = Protect("802.1x password");
    UseKey("other.key");
    // Creates other.key, so that the failure below comes from the wrong key and not from a missing
    // one.
    Protect("makes the other key");
    const auto result = platform::UnprotectData(text);
    EXPECT_EQ(result.error, ProtectError::Rejected);
    EXPECT_TRUE(result.text.empty());
}

TEST_F(DataProtect, UntrustedKeyFileIsNeitherUsedNorReplaced) {
    const std::string path = folder + "/user.key";
    // The right length, so the file mode alone rules this key out. The temporary stream is closed
    // at the end of the statement, before the key is read.
    std::ofstream(path) << std::string(32, 'k');
    ::chmod(path.c_str(), 0644);
    const auto result = platform::ProtectData("x");
    EXPECT_EQ(result.error, ProtectError::KeyUnavailable);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u); // left for the user to look at

    // A key of the wrong length is no key either.
    ::chmod(path.c_str(), 0600);
    std::ofstream(path, std::ios::app) << "extra";
    EXPECT_EQ(platform::ProtectData("x").error, ProtectError::KeyUnavailable);
}

TEST(Base64, StrictDecoding) {
    struct Case {
        const char* text;
        bool valid;
    };
    // QR== and QUJ= are refused for non-zero bits left over in the last character: R is 17, or
    // 010001, and only its first two bits belong to the decoded byte.
    const Case cases[] = {{"", true},          {"QQ==", true},  {"QUI=", true}, {"QUJD", true},
                          {"QR==", false},     {"QUJ=", false}, {"QQ=", false}, {"Q===", false},
                          {"QQ==QQ==", false}, {"QU I", false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::Base64Decode(c.text).has_value(), c.valid) << c.text;
    const std::vector<unsigned char> bytes = {0, 1, 2, 253, 254, 255, 7};
    EXPECT_EQ(platform::Base64Decode(platform::Base64Encode(bytes)), bytes);
}

bool CryptoLibraryMapped() {
    return testsupport::MappedFileContains("/libcrypto.so");
}

// The crypto library is opened by the first seal: a start that seals and
// opens nothing does not pay for loading it.
TEST_F(DataProtect, CryptoLibraryIsOpenedByTheFirstSeal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, whatever ran before
    // The exit codes tell the failures apart: 2 for a library mapped before the seal, 3 for a
    // failed seal, 4 for a seal that left it unmapped.
    EXPECT_EXIT(
        {
            if (CryptoLibraryMapped())
                std::_Exit(2);
            if (!platform::ProtectData("secret").ok())
                std::_Exit(3);
            std::_Exit(CryptoLibraryMapped() ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
