/*
 * Turns bytes into base64 text and back, three bytes to four characters at a time, through a
 * 24-bit value. Encoding indexes the alphabet directly; decoding uses a reverse table built from
 * that same alphabet at compile time, so the two cannot drift apart. Decoding gives the whole
 * result or nothing, never the bytes before a bad group.
 */
#include "platform/Base64.h"

#include <array>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value gets an entry, so any character can index the table; -1 marks those outside the
// alphabet, '=' among them.
constexpr std::array<int, 256> MakeReverse() {
    std::array<int, 256> table{};
    for (int& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kReverse = MakeReverse();

} // namespace

std::string Base64Encode(const std::vector<unsigned char>& data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        // Absent bytes count as zero: "Ma" gives 0x4D6100, digits 19, 22 and 4, so "TWE=".
        const unsigned value = (static_cast<unsigned>(data[i]) << 16) |
                               (left > 1 ? static_cast<unsigned>(data[i + 1]) << 8 : 0u) |
                               (left > 2 ? static_cast<unsigned>(data[i + 2]) : 0u);
        text += kAlphabet[(value >> 18) & 63];
        text += kAlphabet[(value >> 12) & 63];
        text += left > 1 ? kAlphabet[(value >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[value & 63] : '=';
    }
    return text;
}

std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> data;
    data.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        unsigned value = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // An '=' anywhere else falls through to the table, whose -1 rejects it.
            if (c == '=' && last && j >= 2) {
                ++padding;
                value <<= 6;
                continue;
            }
            const int digit = kReverse[static_cast<unsigned char>(c)];
            // The padding test refuses a digit after '=', as in "TW=E".
            if (digit < 0 || padding > 0)
                return std::nullopt;
            value = (value << 6) | static_cast<unsigned>(digit);
        }
        // Bits under the padding must be zero, so every value has one form.
        if ((padding == 1 && (value & 0xFF) != 0) || (padding == 2 && (value & 0xFFFF) != 0))
            return std::nullopt;
        data.push_back(static_cast<unsigned char>(value >> 16));
        if (padding < 2)
            data.push_back(static_cast<unsigned char>(value >> 8));
        if (padding < 1)
            data.push_back(static_cast<unsigned char>(value));
    }
    return data;
}

} // namespace platform
