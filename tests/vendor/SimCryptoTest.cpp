// The simulated library's own SHA-256 against the crypto library's, across
// the lengths where the padding takes one block or spills into a second.

#include "vendor/sim/SimCrypto.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SimCrypto, Sha256MatchesTheCryptoLibraryAtEveryPaddingBoundary) {
    std::string text;
    for (int length = 0; length <= 200; ++length) {
        SCOPED_TRACE(length);
        std::array<std::uint8_t, 32> expected{};
        SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), expected.data());
        EXPECT_EQ(vantorsim::Sha256(text), expected);
        text += static_cast<char>(0x80 + length * 7);
    }
    // The published example "abc".
    const auto abc = vantorsim::Sha256("abc");
    EXPECT_EQ(abc[0], 0xba);
    EXPECT_EQ(abc[1], 0x78);
    EXPECT_EQ(abc[31], 0xad);
}

} // namespace
