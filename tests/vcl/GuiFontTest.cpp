// Captions in the program's Tahoma: bold 11 px text is drawn bold and evenly
// spaced, regular text as before; and the reading of a font file's strike
// list behind it.

#include "GuiTestSupport.h"

#include "vcl/FontStrikes.h"
#include "vcl/Graphics.h"
#include "vcl/QtBridge.h"
#include "vcl/StdCtrls.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

const char kTahoma[] = "/usr/share/wine/fonts/tahoma.ttf";
const char kTahomaBold[] = "/usr/share/wine/fonts/tahomabd.ttf";

constexpr int kCaptionLeft = 4;
constexpr int kCaptionTop = 4;
constexpr TSize kCaptionSize{200, 24};

bool TahomaInstalled() {
    return QFile::exists(kTahoma) && QFile::exists(kTahomaBold);
}

// The text as a label draws it, in black on white.
QImage Caption(const char* text, TFontStyles style, const char* family = "Tahoma") {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetColor(clWhite);
    form.SetBounds(0, 0, kCaptionSize.cx, kCaptionSize.cy);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetAutoSize(false); // no clip at the last letter's advance
    label->SetBounds(kCaptionLeft, kCaptionTop, kCaptionSize.cx - 2 * kCaptionLeft, 16);
    label->Font()->SetName(family);
    label->Font()->SetHeight(-11);
    label->Font()->SetStyle(style);
    label->Font()->SetColor(clBlack);
    label->SetCaption(text);
    form.Show();
    return guitest::Grab(&form);
}

bool Inked(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 192;
}

// Pixels at least half dark: a thin stroke drawn antialiased has few.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// The widest run of blank columns between the first and the last inked
// one: within a word, the space between two letters.
int WidestGap(const QImage& image) {
    std::vector<bool> inked(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            inked[static_cast<std::size_t>(x)] =
                inked[static_cast<std::size_t>(x)] || Inked(image, x, y);
    int widest = 0;
    int run = -1; // not yet in the word
    for (bool column : inked) {
        if (column) {
            widest = std::max(widest, run);
            run = 0;
        } else if (run >= 0) {
            ++run;
        }
    }
    return widest;
}

} // namespace

// fonts-wine's Tahoma Bold has the regular outlines under its bold advances;
// only its embedded strikes are bold. Drawn from the outlines, a bold caption
// came out as thin as a regular one with gaps between its letters
// ("Netw ork Nam e").
TEST(GuiFont, BoldTahomaCaptionIsHeavierThanRegularAndEvenlySpaced) {
    if (!TahomaInstalled())
        GTEST_SKIP() << "fonts-wine missing";
    const QImage regular = Caption("Network Name (SSID):", 0);
    const QImage bold = Caption("Network Name (SSID):", fsBold);
    EXPECT_GT(DarkPixels(bold), DarkPixels(regular) * 3 / 2)
        << "bold " << DarkPixels(bold) << ", regular " << DarkPixels(regular);
    // Letters of a bold word stand at most one pixel apart (three, drawn from
    // the outlines).
    for (const char* word : {"Network", "Name", "Profile", "Security", "Transmission"})
        EXPECT_LE(WidestGap(Caption(word, fsBold)), 1) << word;
}

namespace {

// A white bitmap of the caption's size with the caption's font selected.
std::unique_ptr<TBitmap> CaptionBitmap(TFontStyles style) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(kCaptionSize.cx, kCaptionSize.cy);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, kCaptionSize.cx, kCaptionSize.cy));
    canvas->Font()->SetName("Tahoma");
    canvas->Font()->SetHeight(-11);
    canvas->Font()->SetStyle(style);
    canvas->Font()->SetColor(clBlack);
    return bitmap;
}

// The text as the font's own letters stand: each letter drawn alone, at the
// sum of the advances of the letters before it, so no two letters are ever
// shaped together.
std::unique_ptr<TBitmap> LetterByLetter(const char* text, TFontStyles style) {
    auto bitmap = CaptionBitmap(style);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsClear); // a letter never blanks its neighbour's overhang
    int x = kCaptionLeft;
    for (const char* letter = text; *letter; ++letter) {
        const AnsiString one(letter, 1);
        canvas->TextOut(x, kCaptionTop, one);
        x += canvas->TextWidth(one);
    }
    return bitmap;
}

int WidthLetterByLetter(TCanvas* canvas, const char* text) {
    int width = 0;
    for (const char* letter = text; *letter; ++letter)
        width += canvas->TextWidth(AnsiString(letter, 1));
    return width;
}

// Pixels of an image that differ from the bitmap.
int PixelsUnlike(const QImage& image, TBitmap& bitmap) {
    int unlike = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            unlike += static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c))) !=
                      bitmap.Canvas()->Pixel(x, y);
        }
    return unlike;
}

int PixelsUnlike(TBitmap& a, TBitmap& b) {
    int unlike = 0;
    for (int y = 0; y < kCaptionSize.cy; ++y)
        for (int x = 0; x < kCaptionSize.cx; ++x)
            unlike += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return unlike;
}

} // namespace

// Shaped as a whole, "fi" and "fl" became the face's ligature glyphs, which
// have no bitmap in the bold strike, and came out thin from the outlines
// ("Profile Name:", "configured", "Certificate:"). Bold captions drawn from
// the strike show every letter's own bitmap at its own advance, in a label
// and on a canvas alike, and measure as wide as their letters.
TEST(GuiFont, BoldStrikeCaptionsShowEveryLetterAsDrawnAlone) {
    if (!TahomaInstalled())
        GTEST_SKIP() << "fonts-wine missing";
    for (const char* text : {"Profile Name:", "configured", "Certificate:", "fi fl ffi ffl",
                             "Wireless Mode:", "AVATAR To"}) {
        const auto letters = LetterByLetter(text, fsBold);
        EXPECT_EQ(PixelsUnlike(Caption(text, fsBold), *letters), 0) << "label: " << text;

        const auto whole = CaptionBitmap(fsBold);
        whole->Canvas()->TextOut(kCaptionLeft, kCaptionTop, text);
        EXPECT_EQ(PixelsUnlike(*whole, *letters), 0) << "canvas: " << text;
        EXPECT_EQ(whole->Canvas()->TextWidth(text), WidthLetterByLetter(whole->Canvas(), text))
            << text;
    }
}

// Only bold Tahoma at a size with a strike leaves antialiasing; the rest is
// drawn as before.
TEST(GuiFont, OnlyBoldTahomaWithAStrikeIsDrawnWithoutAntialiasing) {
    if (!TahomaInstalled())
        GTEST_SKIP() << "fonts-wine missing";
    struct Case {
        const char* family;
        int height;
        TFontStyles style;
        bool fromStrike;
    } const cases[] = {
        {"Tahoma", -11, fsBold, true}, {"tahoma", -11, fsBold, true},
        {"Tahoma", -13, fsBold, true}, {"Tahoma", -14, fsBold, false},
        {"Tahoma", -11, 0, false},     {"Tahoma", -9, 0, false},
        {"Arial", -11, fsBold, false}, {"Arial", -13, fsBold, false},
    };
    for (const Case& c : cases) {
        TFont font;
        font.SetName(c.family);
        font.SetHeight(c.height);
        font.SetStyle(c.style);
        const QFont q = vcl::detail::ToQFont(font);
        EXPECT_EQ((q.styleStrategy() & QFont::NoAntialias) != 0, c.fromStrike)
            << c.family << " " << c.height << (c.style ? " bold" : "");
        // Strike text is set letter by letter, so native controls show no
        // ligature either.
        EXPECT_EQ((q.styleStrategy() & QFont::PreferNoShaping) != 0, c.fromStrike)
            << c.family << " " << c.height << (c.style ? " bold" : "");
        EXPECT_EQ(q.hintingPreference(), QFont::PreferFullHinting);
    }
}

namespace {

// A minimal TrueType file: the table directory, OS/2 with its weight class,
// head with its style bits, EBLC with one size record per strike.
struct Strike {
    std::uint8_t ppem;
    std::uint8_t depth;
};

void Put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    Put16(out, at, value >> 16);
    Put16(out, at + 2, value & 0xffff);
}

std::vector<std::uint8_t> FontFile(int weight, unsigned macStyle,
                                   const std::vector<Strike>& strikes,
                                   std::uint32_t version = 0x00010000) {
    const bool withOs2 = weight > 0;
    const std::size_t tables = withOs2 ? 3 : 2;
    std::size_t at = 12 + 16 * tables;
    std::vector<std::uint8_t> out(at);
    Put32(out, 0, version);
    Put16(out, 4, static_cast<unsigned>(tables));
    std::size_t record = 12;
    auto table = [&](const char* tag, std::size_t length) {
        for (int i = 0; i < 4; ++i)
            out[record + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tag[i]);
        Put32(out, record + 8, static_cast<std::uint32_t>(at));
        Put32(out, record + 12, static_cast<std::uint32_t>(length));
        record += 16;
        const std::size_t start = at;
        out.resize(at + length);
        at += length;
        return start;
    };
    const std::size_t eblc = table("EBLC", 8 + 48 * strikes.size());
    Put32(out, eblc, 0x00020000);
    Put32(out, eblc + 4, static_cast<std::uint32_t>(strikes.size()));
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        out[eblc + 8 + 48 * i + 44] = strikes[i].ppem;
        out[eblc + 8 + 48 * i + 45] = strikes[i].ppem;
        out[eblc + 8 + 48 * i + 46] = strikes[i].depth;
    }
    const std::size_t head = table("head", 54);
    Put16(out, head + 44, macStyle);
    if (withOs2)
        Put16(out, table("OS/2", 96) + 4, static_cast<unsigned>(weight));
    return out;
}

vcl::detail::PixelSizes Sizes(std::initializer_list<int> sizes) {
    vcl::detail::PixelSizes set;
    for (int size : sizes)
        set.set(static_cast<std::size_t>(size));
    return set;
}

} // namespace

TEST(GuiFont, StrikesAndWeightAreReadFromTheFontTables) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        bool bold;
        vcl::detail::PixelSizes strikes;
    };
    const std::vector<Strike> mixed = {{11, 1}, {12, 8}, {13, 1}, {200, 1}};
    std::vector<std::uint8_t> cutShort = FontFile(700, 0, mixed);
    cutShort.resize(cutShort.size() - 60); // the last table runs past the end
    std::vector<std::uint8_t> overcounted = FontFile(700, 0, {{11, 1}});
    Put32(overcounted, 12 + 16 * 3 + 4, 1000); // EBLC (the first table): its record count
    const Case cases[] = {
        {"bold with one-bit strikes", FontFile(700, 0, mixed), true, Sizes({11, 13})},
        {"regular", FontFile(400, 0, {{11, 1}}), false, Sizes({11})},
        {"bold by head's style bit", FontFile(0, 1, {}), true, {}},
        {"OS/2's weight rules over head", FontFile(400, 1, {}), false, {}},
        {"no strikes", FontFile(700, 0, {}), true, {}},
        {"CFF outlines", FontFile(700, 0, mixed, 0x4f54544f), false, {}},
        {"cut short", cutShort, false, {}},
        {"more size records than the table holds", overcounted, true, {}},
        {"empty", {}, false, {}},
        {"a directory only", std::vector<std::uint8_t>(12, 0), false, {}},
    };
    for (const Case& c : cases) {
        const vcl::detail::FontFaceStrikes read = vcl::detail::ReadFontFaceStrikes(c.data);
        EXPECT_EQ(read.bold, c.bold) << c.what;
        EXPECT_EQ(read.monoStrikes, c.strikes) << c.what;
    }
}

TEST(GuiFont, FontsWineTahomaBoldHasTheStrikeTheCaptionsUse) {
    if (!TahomaInstalled())
        GTEST_SKIP() << "fonts-wine missing";
    const auto bold = vcl::detail::ReadFontFileStrikes(kTahomaBold);
    EXPECT_TRUE(bold.bold);
    EXPECT_TRUE(bold.monoStrikes.test(11));
    EXPECT_FALSE(vcl::detail::ReadFontFileStrikes(kTahoma).bold);
    EXPECT_EQ(vcl::detail::ReadFontFileStrikes("/nonexistent/tahomabd.ttf").monoStrikes.count(),
              0u);
}
