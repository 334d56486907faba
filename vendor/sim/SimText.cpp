/*
 * Converts between text and the bytes, numbers and addresses it stands for, and hashes seeds and
 * names into repeatable numbers. The parsers return nothing on malformed input instead of a
 * partial value, and they build on one another: ParseMac decodes its pairs through FromHex,
 * ParseIPv4 its parts through ParseInt. CopyToField and FromField move text in and out of
 * fixed-width char fields. The functions keep no state between calls.
 */
#include "vendor/sim/SimText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vantorsim {

std::string Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes above 0x7F fall outside the range, so UTF-8 sequences pass through unchanged.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

// An empty text passes, so FromHex turns it into an empty vector, not into nothing.
bool IsHexDigits(std::string_view text) {
    for (char c : text) {
        if (HexValue(c) < 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
    if (text.size() % 2 != 0 || !IsHexDigits(text)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
    }
    return out;
}

std::optional<Mac> ParseMac(std::string_view text) {
    if (text.size() != 17) {
        return std::nullopt;
    }
    Mac mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view pair = text.substr(i * 3, 2);
        // Pair i starts at 3 * i and its separator follows at 3 * i + 2; the last pair has none,
        // which makes 17 characters in all.
        if (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-') {
            return std::nullopt;
        }
        const auto bytes = FromHex(pair);
        if (!bytes) {
            return std::nullopt;
        }
        mac[i] = (*bytes)[0];
    }
    return mac;
}

std::string FormatMac(const Mac& mac) {
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i) {
            out += ':';
        }
        out += ToHex(&mac[i], 1);
    }
    return out;
}

std::optional<long long> ParseInt(std::string_view text, long long low, long long high) {
    std::string t = Trim(text);
    std::string_view digits = t;
    // from_chars takes a minus sign but no plus, so the plus is removed by hand.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters such as "12x", and a number too large for long
    // long arrives here as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<IPv4> ParseIPv4(std::string_view text) {
    IPv4 ip{};
    std::size_t start = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        // The fourth part runs to the end of the text, so in "1.2.3.4.5" it is "4.5", which
        // ParseInt refuses at the dot.
        const std::size_t dot = part < 3 ? text.find('.', start) : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view number = text.substr(start, dot - start);
        if (number.empty() || number.size() > 3 || number.front() == '+') {
            return std::nullopt;
        }
        const auto value = ParseInt(number, 0, 255);
        if (!value) {
            return std::nullopt;
        }
        ip[part] = static_cast<std::uint8_t>(*value);
        start = dot + 1;
    }
    return ip;
}

std::string FormatIPv4(const IPv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

void CopyToField(char* field, std::size_t width, std::string_view text) {
    if (!field || width == 0) {
        return;
    }
    // One byte is kept back for the closing zero. With width 5 and "abc" plus a two-byte
    // character, n starts at 4, on the second byte of that character, and steps back to 3, so
    // "abc" is copied.
    std::size_t n = std::min(text.size(), width - 1);
    if (n < text.size()) {
        // Step back to the start of a UTF-8 sequence.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    // The field is cleared before the copy, so text must not point into it.
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), n);
}

std::string FromField(const char* field, std::size_t width) {
    if (!field) {
        return {};
    }
    return std::string(field, strnlen(field, width));
}

std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    // b + 1 and c + 1 keep the constants in the sum when b or c is 0; the arithmetic wraps modulo
    // 2^64.
    std::uint64_t z = a + 0x9E3779B97F4A7C15ull * (b + 1) + 0xBF58476D1CE4E5B9ull * (c + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t HashText(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull; // FNV-1a
    // unsigned char keeps bytes from 0x80 up from being sign-extended into the upper bits of h.
    for (unsigned char c : text) {
        h = (h ^ c) * 0x100000001B3ull;
    }
    return h;
}

} // namespace vantorsim
