// 8-bit text to Qt's and back, byte for byte.
//
// A byte that does not start a valid UTF-8 sequence (0x80 to 0xFF) becomes
// the private-use character U+F700 plus the byte, U+F780 to U+F7FF, and that
// character becomes the byte again. A character of that range that was
// really in the text is passed as the characters of its three bytes, so the
// way back never mistakes it for a single byte.

#include "vcl/QtBridge.h"

#include <string>
#include <string_view>

namespace {

constexpr char32_t kByteBase = 0xF700;

bool IsByteCharacter(char32_t c) {
    return c >= kByteBase + 0x80 && c <= kByteBase + 0xFF;
}

// The length of the well-formed UTF-8 sequence at text[at] (no overlong
// form, no surrogate, nothing above U+10FFFF) with its code point; 0 when
// the byte there starts none.
std::size_t Sequence(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

namespace vcl::detail {

QString ToQString(const AnsiString& s) {
    const std::string_view text(s.c_str(), static_cast<std::size_t>(s.Length()));
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        std::size_t length = Sequence(text, at, code);
        if (length != 0 && !IsByteCharacter(code)) {
            out.append(QString::fromUcs4(&code, 1));
            at += length;
            continue;
        }
        for (length = length == 0 ? 1 : length; length > 0; --length, ++at)
            out.append(
                QChar(static_cast<char16_t>(kByteBase + static_cast<unsigned char>(text[at]))));
    }
    return out;
}

AnsiString FromQString(const QString& s) {
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t code = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        } else if (s[i].isSurrogate()) {
            code = 0xFFFD; // half a pair names no character
        }
        if (IsByteCharacter(code))
            out += static_cast<char>(code - kByteBase);
        else
            AppendUtf8(out, code);
    }
    return AnsiString(std::move(out));
}

} // namespace vcl::detail
