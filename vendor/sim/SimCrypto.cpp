/*
 * Turns text into wireless keys and digests. The WEP and WPA derivations check their input first
 * and answer nullopt for what they cannot use. The 104-bit WEP path and the passphrase path of the
 * WPA key go through platform::Crypto() and also fail when it gives null, while 40-bit WEP, a
 * ready-made 64-digit key and SHA-256 do without it. The SHA-256 part threads an eight-word state
 * through its block function, so blocks must be fed in message order. The functions share no
 * mutable state.
 */
#include "vendor/sim/SimCrypto.h"

#include "vendor/sim/SimText.h"

#include "platform/CryptoLibrary.h"

#include <algorithm>
#include <vector>

namespace vantorsim {

std::optional<WepKeySet> WepKeysFromPassphrase(std::string_view phrase, int bits) {
    if (phrase.empty()) {
        return std::nullopt;
    }
    WepKeySet keys;
    if (bits == 40) {
        // Characters four places apart are XORed into the same seed byte: "abcde" gives 04 62 63
        // 64, since 'a' ^ 'e' is 0x04, and so the state 0x64636204.
        std::uint8_t seed[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            seed[i % 4] ^= static_cast<std::uint8_t>(phrase[i]);
        }
        std::uint32_t state = seed[0] | (seed[1] << 8) | (seed[2] << 16) |
                              (static_cast<std::uint32_t>(seed[3]) << 24);
        for (std::string& key : keys) {
            std::uint8_t bytes[5];
            for (std::uint8_t& b : bytes) {
                // The state runs on from key to key, so the four keys differ and must be made in
                // this order. The arithmetic wraps at 32 bits. "aaaaaaaa" folds to state 0, the
                // first step gives 0x00269EC3, and bits 16 to 23 make the first byte 0x26.
                state = state * 0x343FDu + 0x269EC3u;
                b = static_cast<std::uint8_t>((state >> 16) & 0xFF);
            }
            key = ToHex(bytes, sizeof bytes);
        }
        return keys;
    }
    if (bits == 104) {
        std::uint8_t buffer[64];
        // The modulo relies on the empty-phrase check above. "abc" puts 'a' in the last place,
        // since 63 % 3 is 0; of a phrase longer than 64 characters only the first 64 count.
        for (std::size_t i = 0; i < sizeof buffer; ++i) {
            buffer[i] = static_cast<std::uint8_t>(phrase[i % phrase.size()]);
        }
        const platform::CryptoFunctions* const crypto = platform::Crypto();
        if (crypto == nullptr) {
            return std::nullopt;
        }
        std::uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // EVP_Digest returns 1 on success. The length is checked as well because 13 bytes of the
        // digest are read below.
        if (crypto->EVP_Digest(buffer, sizeof buffer, digest, &length, crypto->EVP_md5(),
                               nullptr) != 1 ||
            length < 13) {
            return std::nullopt;
        }
        const std::string key = ToHex(digest, 13);
        keys.fill(key);
        return keys;
    }
    return std::nullopt;
}

std::optional<Pmk> WpaPmk(std::string_view passphrase, std::string_view ssid) {
    Pmk pmk{};
    // The length alone selects this path: 64 characters that FromHex refuses fail here and are
    // never tried as a passphrase. The SSID plays no part. The copy is bounded only by the decoded
    // size, which must not exceed the 32 bytes of pmk.
    if (passphrase.size() == 64) {
        const auto bytes = FromHex(passphrase);
        if (!bytes) {
            return std::nullopt;
        }
        std::copy(bytes->begin(), bytes->end(), pmk.begin());
        return pmk;
    }
    // These limits also keep the casts to int below lossless.
    if (passphrase.size() < 8 || passphrase.size() > 63 || ssid.empty() || ssid.size() > 32) {
        return std::nullopt;
    }
    const platform::CryptoFunctions* const crypto = platform::Crypto();
    if (crypto == nullptr ||
        crypto->PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                                       reinterpret_cast<const unsigned char*>(ssid.data()),
                                       static_cast<int>(ssid.size()), 4096,
                                       static_cast<int>(pmk.size()), pmk.data()) != 1) {
        return std::nullopt;
    }
    return pmk;
}

namespace {

constexpr std::uint32_t kSha256Round[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie between 1 and 31, because a shift by 32 is undefined; the callers here use 2 to 25.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Reads exactly 64 bytes from block and updates state in place, so each call continues from the
// one before.
void Sha256Block(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    std::uint32_t w[64];
    // Words are read most significant byte first: 61 62 63 80 becomes 0x61626380. Each byte is
    // widened before its shift so that no signed int is shifted.
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    // Each further word is built from earlier ones, so the loop must run upwards: w[16] reads
    // w[0], w[1], w[9] and w[14].
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) +
                                 ((e & f) ^ (~e & g)) + kSha256Round[i] + w[i];
        const std::uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) +
                                 ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten, and e needs d before d becomes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the result to the incoming state, rather than replacing it, chains this block to the
    // previous ones.
    const std::uint32_t out[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state[i] += out[i];
}

} // namespace

// Computed here rather than through the crypto library: profile file names
// are hashed when the library starts, and setting up the crypto library's
// algorithm providers for that would cost the program's start time and
// memory.
std::array<std::uint8_t, 32> Sha256(std::string_view text) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t whole = text.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64)
        Sha256Block(state, data + i);
    // The tail, the 0x80 marker, zeros and the length in bits: one or two blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = text.size() - whole;
    std::copy(data + whole, data + text.size(), tail);
    tail[rest] = 0x80;
    // The marker and the 8 length bytes must fit after the rest: 55 + 1 + 8 fills one block
    // exactly, while a rest of 56 needs a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    // The length is stored with its lowest byte last: a 3-byte text has 24 bits, so tail[63] is
    // 0x18.
    const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64)
        Sha256Block(state, tail + i);
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
    return digest;
}

} // namespace vantorsim
