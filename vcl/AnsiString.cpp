/*
 * Implements a byte string with 1-based positions on top of std::string, along with number
 * parsing, formatting, comparison and copying to and from fixed-width fields. Positions are
 * checked or clipped in the public methods and then lowered by one for the underlying storage. The
 * three integer conversions share one parser and differ in how they report failure. Trimming and
 * case changes return new strings, while Delete, Insert, SetLength and sprintf change the string
 * in place.
 */
#include "vcl/AnsiString.h"

#include "vcl/Exceptions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative and
// count as blanks. Control characters, the zero byte included, are blank too.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Leaves bytes outside a-z alone, so multi-byte UTF-8 sequences survive and the result does not
// depend on the locale.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Formats twice: once to measure, once to write. The first pass uses up its argument list, hence
// the copy. A formatting error and an empty result both return an empty string.
std::string FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) {
        return {};
    }
    // One extra byte holds the terminator vsnprintf writes; the resize below removes it again.
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

// Accepts outer blanks, one sign, then decimal digits or a hexadecimal prefix with digits. It
// writes value only on success. For example, " -$10 " gives -16, while "1 2" fails at the inner
// blank.
bool ParseInt(const std::string& text, int& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    std::size_t end = n;
    while (end > i && IsBlank(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < end && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text as well as a sign or prefix with no digits, such as "-" or "0x".
    if (i >= end) {
        return false;
    }
    unsigned long long magnitude = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        magnitude = magnitude * base + digit;
        // Checking after every digit keeps the next multiplication well inside 64 bits, however
        // long the text is.
        if (magnitude > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (base == 16) {
        // Hexadecimal covers the whole 32-bit pattern, as the class library's parser does.
        const auto bits = static_cast<std::uint32_t>(magnitude);
        const auto asInt = static_cast<std::int32_t>(bits);
        // "$FFFFFFFF" becomes -1, and with a minus sign 1. Negating the unsigned pattern wraps
        // around instead of overflowing.
        value = negative ? static_cast<int>(0u - bits) : asInt;
        return true;
    }
    if (negative) {
        // The negative range reaches one further than the positive: "-2147483648" is accepted,
        // "2147483648" is not. The negation is done in 64 bits because that magnitude does not fit
        // an int.
        if (magnitude > 0x80000000ull) {
            return false;
        }
        value = static_cast<int>(-static_cast<long long>(magnitude));
    } else {
        if (magnitude > 0x7FFFFFFFull) {
            return false;
        }
        value = static_cast<int>(magnitude);
    }
    return true;
}

} // namespace

// Null text or a length below 1 gives an empty string. Exactly length bytes are read, zero bytes
// included, so the buffer must hold that many.
AnsiString::AnsiString(const char* text, int length) {
    if (text && length > 0) {
        data_.assign(text, static_cast<std::size_t>(length));
    }
}

AnsiString AnsiString::Fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AnsiString out(FormatV(format, args));
    va_end(args);
    return out;
}

AnsiString& AnsiString::sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The new text is complete before the old is replaced, so this string's own c_str() may be
    // among the arguments.
    data_ = FormatV(format, args);
    va_end(args);
    return *this;
}

char AnsiString::operator[](int index) const {
    if (index < 1 || index > Length()) {
        throw ERangeError(AnsiString::Fmt("String index out of range (%d)", index));
    }
    return data_[static_cast<std::size_t>(index - 1)];
}

// The returned reference is into the string's storage and may dangle once the length changes.
char& AnsiString::operator[](int index) {
    if (index < 1 || index > Length()) {
        throw ERangeError(AnsiString::Fmt("String index out of range (%d)", index));
    }
    return data_[static_cast<std::size_t>(index - 1)];
}

AnsiString AnsiString::SubString(int start, int count) const {
    if (start < 1) {
        // Positions before 1 use up part of the count: start -1 with count 5 leaves positions 1 to
        // 3.
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || start > Length()) {
        return {};
    }
    return AnsiString(
        data_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    // std::string finds an empty text at offset 0, which would be reported as position 1; here it
    // counts as absent.
    if (sub.IsEmpty()) {
        return 0;
    }
    const auto at = data_.find(sub.data_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// A position outside the string or a count below 1 changes nothing; a count past the end removes
// the rest.
AnsiString& AnsiString::Delete(int index, int count) {
    if (index >= 1 && index <= Length() && count > 0) {
        data_.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    }
    return *this;
}

AnsiString& AnsiString::Insert(const AnsiString& text, int index) {
    // Length() + 1 is the position that appends; positions beyond either end are moved to the
    // nearest one.
    index = std::clamp(index, 1, Length() + 1);
    data_.insert(static_cast<std::size_t>(index - 1), text.data_);
    return *this;
}

// Growing adds zero bytes, which Length() counts although C functions stop at them.
void AnsiString::SetLength(int length) {
    data_.resize(static_cast<std::size_t>(std::max(length, 0)));
}

AnsiString AnsiString::Trim() const {
    return TrimLeft().TrimRight();
}

AnsiString AnsiString::TrimLeft() const {
    std::size_t i = 0;
    while (i < data_.size() && IsBlank(data_[i])) {
        ++i;
    }
    return AnsiString(data_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
    std::size_t n = data_.size();
    while (n > 0 && IsBlank(data_[n - 1])) {
        --n;
    }
    return AnsiString(data_.substr(0, n));
}

AnsiString AnsiString::UpperCase() const {
    std::string out = data_;
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return AnsiString(std::move(out));
}

AnsiString AnsiString::LowerCase() const {
    std::string out = data_;
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return AnsiString(std::move(out));
}

int AnsiString::ToInt() const {
    int value = 0;
    if (!ParseInt(data_, value)) {
        throw EConvertError(AnsiString::Fmt("'%s' is not a valid integer value", c_str()));
    }
    return value;
}

int AnsiString::ToIntDef(int fallback) const {
    int value = 0;
    return ParseInt(data_, value) ? value : fallback;
}

bool AnsiString::TryToInt(int& value) const {
    int parsed = 0;
    if (!ParseInt(data_, parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

AnsiString AnsiString::LeftBytes(int maxBytes) const {
    if (maxBytes <= 0) {
        return {};
    }
    if (maxBytes >= Length()) {
        return *this;
    }
    // Here cut is less than the length, so data_[cut] is the first byte left out. For the bytes 61
    // C3 A9 and a limit of 2, that is the continuation byte A9; cut drops to 1 and only 61
    // remains.
    std::size_t cut = static_cast<std::size_t>(maxBytes);
    // Step back over continuation bytes so the cut lands on a sequence start.
    while (cut > 0 && (static_cast<unsigned char>(data_[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return AnsiString(data_.substr(0, cut));
}

void AnsiString::CopyToField(char* field, std::size_t width) const {
    if (!field || width == 0) {
        return;
    }
    // A zero byte inside the text would end the field early and leave the
    // bytes after it behind the terminator, where a byte-wise comparison of
    // two records still sees them: the text ends at its first zero byte.
    const AnsiString text(std::string_view(data_.data(), strnlen(data_.c_str(), data_.size())));
    // Holding back one byte guarantees a terminator, which the memset below provides together with
    // the zeroed tail.
    const AnsiString cut = text.LeftBytes(static_cast<int>(width - 1));
    std::memset(field, 0, width);
    std::memcpy(field, cut.data_.data(), cut.data_.size());
}

AnsiString AnsiString::FromField(const char* field, std::size_t width) {
    if (!field) {
        return {};
    }
    // strnlen stops at width, so a field filled to its last byte is read without running past it.
    return AnsiString(std::string(field, strnlen(field, width)));
}

// Compares unsigned bytes, so UTF-8 sequences sort after ASCII. Folding to upper case puts "_"
// after the letters. When one text is a prefix of the other, the shorter sorts first.
int CompareText(const AnsiString& a, const AnsiString& b) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(AsciiUpper(x[i]));
        const auto cy = static_cast<unsigned char>(AsciiUpper(y[i]));
        if (cx != cy) {
            return cx < cy ? -1 : 1;
        }
    }
    if (x.size() == y.size()) {
        return 0;
    }
    return x.size() < y.size() ? -1 : 1;
}

bool SameText(const AnsiString& a, const AnsiString& b) {
    return CompareText(a, b) == 0;
}

AnsiString IntToStr(long long value) {
    return AnsiString::Fmt("%lld", value);
}

// digits is a minimum width, not a limit: 10 with 4 digits gives "000A", and 0x12345 with 2 digits
// keeps all five.
AnsiString IntToHex(unsigned long long value, int digits) {
    return AnsiString::Fmt("%0*llX", std::max(digits, 0), value);
}

AnsiString UpperCase(const AnsiString& s) {
    return s.UpperCase();
}
AnsiString LowerCase(const AnsiString& s) {
    return s.LowerCase();
}
AnsiString Trim(const AnsiString& s) {
    return s.Trim();
}
