#pragma once
// Internal to the visual class library: what a TrueType file says about its
// face beyond the outlines — whether the face is a bold one, and at which
// pixel sizes it carries one-bit bitmaps of its own (embedded strikes).
// Read straight from the file's tables, without a font library, so that it
// can run on any thread.

#include <bitset>
#include <cstdint>
#include <span>
#include <string>

namespace vcl::detail {

// Pixel sizes (ppem), 0 to 127.
using PixelSizes = std::bitset<128>;

struct FontFaceStrikes {
    bool bold = false;      // weight class 700 and above (or the bold style bit)
    PixelSizes monoStrikes; // sizes with a one-bit strike
};

// Nothing for data that is not a TrueType font or is cut short.
FontFaceStrikes ReadFontFaceStrikes(std::span<const std::uint8_t> data);

// The same for a font file; nothing when it cannot be read.
FontFaceStrikes ReadFontFileStrikes(const std::string& path);

} // namespace vcl::detail
