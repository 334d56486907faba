// Text from outside (an SSID, an adapter's description, a file name) that is
// written into a log or onto a terminal. Header only: the simulated adapter
// library and its tool use it without linking the stand-in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

namespace detail {

inline bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of text (2 to
// 4), or 0 when none starts there: overlong forms, surrogates and code
// points above U+10FFFF are no sequence.
inline std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the bounds of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return length;
}

inline void AppendHex(std::string& out, unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

} // namespace detail

// Each control character becomes "\xNN" with two upper-case hexadecimal
// digits per byte, so the text can neither break nor forge a line, nor steer
// a terminal: the C0 controls (below 0x20), DEL (0x7F), the C1 controls
// U+0080 to U+009F written in UTF-8 (both bytes shown), and any byte 0x80 to
// 0x9F that is not part of a well-formed UTF-8 sequence (a terminal reading
// 8-bit text takes 0x9B for the one-byte CSI). Every other byte is kept as
// it is, letters of every script included; what is shown once shows the
// same when escaped again.
inline std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        std::size_t length = 1;
        bool control = byte < 0x20 || byte == 0x7F;
        if (byte >= 0x80) {
            length = detail::Utf8SequenceLength(text);
            if (length == 0) {
                length = 1;
                control = byte <= 0x9F;
            } else {
                // A two-byte sequence below U+00A0 is a C1 control.
                control = byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
            }
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (control)
                detail::AppendHex(out, static_cast<unsigned char>(text[i]));
            else
                out += text[i];
        }
        text.remove_prefix(length);
    }
    return out;
}

// text between double quotes, escaped: a value from outside named in a line.
// (Built by appending: g++ 12's optimiser takes a sum of strings around a
// call's result for an overlapping copy.)
inline std::string QuotedEscaped(std::string_view text) {
    std::string out = "\"";
    out += EscapeControls(text);
    out += '"';
    return out;
}

} // namespace platform
