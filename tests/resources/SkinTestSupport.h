/*
 * Turns embedded skin pictures into ARGB images and measures how well a text colour reads on them.
 * The images from Decode go to the key colour checks and to WorstContrast, which keeps the lowest
 * contrast ratio in a rectangle.
 */
#pragma once
// Decoding and colour helpers for the skin tests.

#include "resources/SkinPictures.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <string>

namespace skintest {

inline QImage Decode(const SkinPicture& picture) {
    return QImage::fromData(picture.data, static_cast<int>(picture.size))
        .convertToFormat(QImage::Format_ARGB32);
}

inline QImage Decode(const char* name) {
    const SkinPicture* picture = FindSkinPicture(name);
    // An unknown name gives a null image, which callers test with isNull.
    return picture ? Decode(*picture) : QImage();
}

inline bool IsKey(QRgb c) {
    // The mask drops alpha, so only the colour counts.
    return (c & 0xFFFFFFu) == 0xFF00FFu;
}

inline double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

inline double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The added 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The worst contrast of `text` against any pixel of the rectangle.
inline double WorstContrast(const QImage& image, const QRect& r, const QColor& text) {
    // Starts above the highest possible ratio, 21, so an empty rectangle returns 100 and passes.
    double worst = 100;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            worst = std::min(worst, Contrast(QColor(image.pixel(x, y)), text));
    return worst;
}

} // namespace skintest
