#pragma once
// The class library's 8-bit string: UTF-8 bytes, 1-based character positions,
// value semantics. Lengths and limits count bytes.

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* text) : data_(text ? text : "") {}
    AnsiString(const char* text, int length);
    AnsiString(std::string text) : data_(std::move(text)) {}
    AnsiString(std::string_view text) : data_(text) {}
    AnsiString(char c) : data_(1, c) {}

    // printf-style formatting into a new string.
    [[gnu::format(printf, 1, 2)]] static AnsiString Fmt(const char* format, ...);
    // printf-style formatting into this string; returns *this.
    [[gnu::format(printf, 2, 3)]] AnsiString& sprintf(const char* format, ...);

    const char* c_str() const { return data_.c_str(); }
    const std::string& str() const { return data_; }
    int Length() const { return static_cast<int>(data_.size()); }
    bool IsEmpty() const { return data_.empty(); }

    // 1-based byte access, as the class library has it.
    char operator[](int index) const;
    char& operator[](int index);

    // Substring from 1-based start, at most count bytes; out-of-range parts are dropped.
    AnsiString SubString(int start, int count) const;
    // 1-based position of the first occurrence, 0 when absent.
    int Pos(const AnsiString& sub) const;
    AnsiString& Delete(int index, int count);
    AnsiString& Insert(const AnsiString& text, int index);
    void SetLength(int length);

    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    // Case changes touch the letters a-z and A-Z only.
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;

    // Decimal with a sign, or hexadecimal after "0x", "0X" or "$".
    int ToInt() const; // throws EConvertError
    int ToIntDef(int fallback) const;
    bool TryToInt(int& value) const; // value is untouched on failure

    // The longest prefix of at most maxBytes bytes that does not split a
    // UTF-8 sequence.
    AnsiString LeftBytes(int maxBytes) const;
    // Copies into a fixed zero-ended field of width bytes (width - 1 text
    // bytes at most, never splitting a UTF-8 sequence, and nothing from a
    // zero byte on); the rest is zeroed.
    void CopyToField(char* field, std::size_t width) const;
    // Reads a zero-ended field that may lack its terminator.
    static AnsiString FromField(const char* field, std::size_t width);

    AnsiString& operator+=(const AnsiString& other) {
        data_ += other.data_;
        return *this;
    }
    AnsiString& operator+=(const char* other) {
        data_ += other ? other : "";
        return *this;
    }
    AnsiString& operator+=(char c) {
        data_ += c;
        return *this;
    }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
    friend AnsiString operator+(AnsiString a, const char* b) { return a += b; }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) += b; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) = default;
    friend bool operator==(const AnsiString& a, const char* b) { return a.data_ == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) {
        return a.data_.compare(b.data_) <=> 0;
    }

private:
    std::string data_;
};

// Compares without regard to the case of the letters a-z only; <0, 0, >0.
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
AnsiString IntToStr(long long value);
AnsiString IntToHex(unsigned long long value, int digits);
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
AnsiString Trim(const AnsiString& s);
