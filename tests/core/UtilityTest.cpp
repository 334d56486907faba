/*
 * Runs the text helpers over tables of inputs and names the input of a case that fails. The two
 * parsers that fill a caller's buffer must also stay inside it: the buffer is filled with a marker
 * beforehand, and the element just past the allowed size must still hold it afterwards.
 */
#include "core/Uutility.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(Utility, ConvertLineBreaks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\\\nb", "a\\\nb"}, // two backslashes: one stays before the line
                               // feed
        {"\\n\\n", "\n\n"},
        {"a\\tb\\", "a\\tb\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        AnsiString text = c.in;
        ConvertLineBreaks(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// Text that is no number yields no value rather than a zero: 1,x,3 gives two entries. $10 is read
// as hexadecimal, hence 16.
TEST(Utility, StrToIntArray) {
    const struct {
        const char* text;
        int capacity;
        std::vector<int> values;
    } cases[] = {
        {"10, 20,30 40", 8, {10, 20, 30, 40}},
        {"1,x,3", 8, {1, 3}},
        {"", 8, {}},
        {"1,2,3,4,5,6", 4, {1, 2, 3, 4}},
        {"1,,2,", 8, {1, 2}},
        {"\"7\",-8 $10", 8, {7, -8, 16}},
        {"5", 0, {}},
    };
    for (const auto& c : cases) {
        // One element more than the largest capacity, 8, so that the marker check has an element
        // to look at; at capacity 0 that is out[0].
        std::array<int, 9> out{};
        out.fill(-999);
        const int count = StrToIntArray(c.text, out.data(), c.capacity);
        EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + count), c.values) << c.text;
        EXPECT_EQ(out[static_cast<std::size_t>(c.capacity)], -999) << "wrote past " << c.text;
    }
}

TEST(Utility, HexTextToBytesStaysInsideItsOutput) {
    const struct {
        const char* text;
        std::size_t size;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"00A0c9", 6, {0x00, 0xA0, 0xC9}},
        {"00A0c9F", 6, {0x00, 0xA0, 0xC9}}, // odd last character ignored
        {"G1A", 6, {0x00}},                 // pair not starting with a digit
        {"1G", 6, {0x01}},                  // reading stops at the non-digit
        {"00112233445566778899", 6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"FF", 0, {}},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 7> out{};
        out.fill(0xEE);
        // The size limits bytes written, not characters read: ten pairs with size 6 give six
        // bytes.
        const int count = HexTextToBytes(c.text, out.data(), c.size);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + count), c.bytes) << c.text;
        EXPECT_EQ(out[c.size], 0xEE) << "wrote past " << c.text;
    }
}

// Empty text passes, so a caller that needs at least one digit has to test for that itself.
TEST(Utility, IsHexText) {
    for (const char* yes : {"12aF", "", "0123456789ABCDEFabcdef"})
        EXPECT_TRUE(IsHexText(yes)) << yes;
    for (const char* no : {"12G4", "0x12", " 1", "1 "})
        EXPECT_FALSE(IsHexText(no)) << no;
}
