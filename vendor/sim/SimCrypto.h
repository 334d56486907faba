#pragma once
// Key derivations of the simulated adapter: WEP keys from a pass phrase and
// the WPA pre-shared key from a pass phrase and the SSID.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorsim {

using WepKeySet = std::array<std::string, 4>; // key texts in upper-case hexadecimal digits

// The usual pass-phrase generators: for 64-bit WEP (bits 40) the four keys of
// the linear congruential generator seeded by the phrase folded into 32 bits;
// for 128-bit WEP (bits 104) the first 13 bytes of the MD5 digest of the
// phrase repeated to 64 bytes, the same for all four keys. Nothing for an
// empty phrase or another key length.
std::optional<WepKeySet> WepKeysFromPassphrase(std::string_view phrase, int bits);

using Pmk = std::array<std::uint8_t, 32>;

// The WPA pairwise master key: PBKDF2-HMAC-SHA1 of the pass phrase (8 to 63
// characters) with the SSID as salt, 4096 rounds, 32 bytes; or a key given as
// 64 hexadecimal digits taken as it is. Nothing for any other pass phrase.
std::optional<Pmk> WpaPmk(std::string_view passphrase, std::string_view ssid);

// SHA-256 of a text; 802.1x passwords are compared through it so that the
// apply record never carries the password itself.
std::array<std::uint8_t, 32> Sha256(std::string_view text);

} // namespace vantorsim
