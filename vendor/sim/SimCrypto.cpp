#include "vendor/sim/SimCrypto.h"

#include "vendor/sim/SimText.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <vector>

namespace vantorsim {

std::optional<WepKeySet> WepKeysFromPassphrase(std::string_view phrase, int bits) {
    if (phrase.empty()) {
        return std::nullopt;
    }
    WepKeySet keys;
    if (bits == 40) {
        std::uint8_t seed[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            seed[i % 4] ^= static_cast<std::uint8_t>(phrase[i]);
        }
        std::uint32_t state = seed[0] | (seed[1] << 8) | (seed[2] << 16) |
                              (static_cast<std::uint32_t>(seed[3]) << 24);
        for (std::string& key : keys) {
            std::uint8_t bytes[5];
            for (std::uint8_t& b : bytes) {
                state = state * 0x343FDu + 0x269EC3u;
                b = static_cast<std::uint8_t>((state >> 16) & 0xFF);
            }
            key = ToHex(bytes, sizeof bytes);
        }
        return keys;
    }
    if (bits == 104) {
        std::uint8_t buffer[64];
        for (std::size_t i = 0; i < sizeof buffer; ++i) {
            buffer[i] = static_cast<std::uint8_t>(phrase[i % phrase.size()]);
        }
        std::uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_Digest(buffer, sizeof buffer, digest, &length, EVP_md5(), nullptr) != 1 ||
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
    if (passphrase.size() == 64) {
        const auto bytes = FromHex(passphrase);
        if (!bytes) {
            return std::nullopt;
        }
        std::copy(bytes->begin(), bytes->end(), pmk.begin());
        return pmk;
    }
    if (passphrase.size() < 8 || passphrase.size() > 63 || ssid.empty() || ssid.size() > 32) {
        return std::nullopt;
    }
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(ssid.data()),
                               static_cast<int>(ssid.size()), 4096, static_cast<int>(pmk.size()),
                               pmk.data()) != 1) {
        return std::nullopt;
    }
    return pmk;
}

std::array<std::uint8_t, 32> Sha256(std::string_view text) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

} // namespace vantorsim
