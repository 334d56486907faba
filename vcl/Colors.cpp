// Colours, fonts and the small geometry helpers.

#include "vcl/ApplicationFonts.h"
#include "vcl/Graphics.h"
#include "vcl/QtBridge.h"

#include <algorithm>
#include <array>

namespace {

// The system colours: one fixed table (the classic Windows 2000 scheme), so
// that drawing never depends on the desktop's theme.
constexpr std::array<COLORREF, 31> kSystemColors = {
    RGB(212, 208, 200), // 0 scroll bar
    RGB(58, 110, 165),  // 1 background
    RGB(10, 36, 106),   // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(212, 208, 200), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(212, 208, 200), // 10 active border
    RGB(212, 208, 200), // 11 inactive border
    RGB(128, 128, 128), // 12 application workspace
    RGB(10, 36, 106),   // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(212, 208, 200), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(212, 208, 200), // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(64, 64, 64),    // 21 3-D dark shadow
    RGB(212, 208, 200), // 22 3-D light
    RGB(0, 0, 0),       // 23 info text
    RGB(255, 255, 225), // 24 info background
    RGB(181, 181, 181), // 25 (unused)
    RGB(0, 0, 128),     // 26 hot light
    RGB(166, 202, 240), // 27 gradient active caption
    RGB(192, 192, 192), // 28 gradient inactive caption
    RGB(49, 106, 197),  // 29 menu highlight
    RGB(236, 233, 216), // 30 menu bar
};

} // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kSystemColors.size()))
        return 0;
    return kSystemColors[static_cast<std::size_t>(index)];
}

COLORREF ColorToRGB(TColor color) {
    const auto value = static_cast<std::uint32_t>(color);
    if (value & 0x80000000u)
        return GetSysColor(static_cast<int>(value & 0xFF));
    return value & 0x00FFFFFFu;
}

bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
    result = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (result.IsEmpty()) {
        result = {};
        return false;
    }
    return true;
}

// ---- TFont -----------------------------------------------------------------

TFont::TFont() = default;
TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_),
      pitch_(other.pitch_) {}

TFont& TFont::operator=(const TFont& other) {
    if (this != &other && !SameAs(other)) {
        name_ = other.name_;
        height_ = other.height_;
        style_ = other.style_;
        color_ = other.color_;
        pitch_ = other.pitch_;
        Changed();
    }
    return *this;
}

bool TFont::SameAs(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_ &&
           pitch_ == o.pitch_;
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}

void TFont::SetName(const AnsiString& name) {
    if (name_ != name) {
        name_ = name;
        Changed();
    }
}
void TFont::SetHeight(int height) {
    if (height_ != height) {
        height_ = height;
        Changed();
    }
}
// Points and pixels at 96 pixels per inch, rounded as the class library does.
int TFont::Size() const {
    return -((height_ * 72 + (height_ < 0 ? -48 : 48)) / 96);
}
void TFont::SetSize(int points) {
    SetHeight(-((points * 96 + 36) / 72));
}
void TFont::SetStyle(TFontStyles style) {
    if (style_ != style) {
        style_ = style;
        Changed();
    }
}
void TFont::SetColor(TColor color) {
    if (color_ != color) {
        color_ = color;
        Changed();
    }
}
void TFont::SetPitch(TFontPitch pitch) {
    if (pitch_ != pitch) {
        pitch_ = pitch;
        Changed();
    }
}

namespace vcl::detail {

QColor ToQColor(TColor color) {
    const COLORREF c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont ToQFont(const TFont& font) {
    QFont f(ToQString(font.Name()));
    // Negative: the character (em) height; positive: the cell height, of
    // which the em takes about 80 percent in the fonts used here.
    const int h = font.Height();
    f.setPixelSize(std::max(1, h < 0 ? -h : (h * 4 + 2) / 5));
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    if (font.Pitch() == fpFixed)
        f.setFixedPitch(true);
    f.setHintingPreference(QFont::PreferFullHinting);
    if (f.bold()) {
        // The strikes are known once the program's fonts are registered.
        RegisterApplicationFonts();
        // Letter by letter, too: shaped as a whole, "fi" and "fl" become the
        // face's ligature glyphs, which the strike has no bitmaps for, and
        // come out thin from the outlines. Unshaped text is also unkerned,
        // so every letter stands at its own advance, as the strike's
        // bitmaps were made to be set.
        if (DrawsBoldFromStrike(font.Name().str(), f.pixelSize()))
            f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    }
    return f;
}

} // namespace vcl::detail
