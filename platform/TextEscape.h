// Text from outside (an SSID, an adapter's description, a file name) that is
// written into a log or onto a terminal. Header only: the simulated adapter
// library and its tool use it without linking the stand-in.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Each control character (below 0x20, and 0x7F) becomes "\xNN" with two
// upper-case hexadecimal digits, so the text can neither break nor forge a
// line, nor steer a terminal. Every other byte is kept as it is.
inline std::string EscapeControls(std::string_view text) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace platform
