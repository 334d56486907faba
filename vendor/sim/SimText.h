#pragma once
// Small text and byte helpers of the simulated adapter library and its tool.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorsim {

using Mac = std::array<std::uint8_t, 6>;
using IPv4 = std::array<std::uint8_t, 4>;

std::string Trim(std::string_view text);
// Letters a to z become A to Z; every other byte stays.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Compares without regard to the case of the letters a to z only.
bool SameTextAscii(std::string_view a, std::string_view b);

// Upper-case hexadecimal digits of the bytes.
std::string ToHex(const std::uint8_t* bytes, std::size_t count);
// The bytes of an even-length text of hexadecimal digits; nothing otherwise.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text);
bool IsHexDigits(std::string_view text);

// "00:11:22:AA:BB:CC" (':' or '-' between the pairs).
std::optional<Mac> ParseMac(std::string_view text);
std::string FormatMac(const Mac& mac);
// Four decimal numbers 0 to 255 separated by dots.
std::optional<IPv4> ParseIPv4(std::string_view text);
std::string FormatIPv4(const IPv4& ip);
// A whole decimal integer (optional sign) within [low, high].
std::optional<long long> ParseInt(std::string_view text, long long low, long long high);

// Copies text into a zero-ended field of width bytes: at most width - 1
// bytes, never splitting a UTF-8 sequence; the rest of the field is zeroed.
void CopyToField(char* field, std::size_t width, std::string_view text);
// The text of a zero-ended field, never read beyond width bytes.
std::string FromField(const char* field, std::size_t width);

// A 64-bit mix of its inputs (splitmix64 finaliser); the simulation's only
// source of variation, so that a seed gives the same world every time.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);
std::uint64_t HashText(std::string_view text);

} // namespace vantorsim
