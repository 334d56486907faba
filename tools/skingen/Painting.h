#pragma once
// Palette and drawing helpers shared by every picture of the skin.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skingen {

// One palette for the whole skin: a deep blue frame, light panels, white cards.
namespace palette {
inline const QColor kHeaderTop{0x1D, 0x3A, 0x60};
inline const QColor kHeaderBottom{0x25, 0x4A, 0x78};
inline const QColor kNavy{0x23, 0x43, 0x6B}; // flat band behind the close buttons
inline const QColor kTabTop{0xC9, 0xD6, 0xE3};
inline const QColor kTabBottom{0xB3, 0xC4, 0xD6};
inline const QColor kTabSelTop{0x2E, 0x5F, 0x96};
inline const QColor kTabSelBottom{0x22, 0x4A, 0x78};
inline const QColor kSidebar{0xD8, 0xE1, 0xEB};
inline const QColor kStatusBar{0xD0, 0xD9, 0xE3};
inline const QColor kPageOuter{0xE7, 0xED, 0xF3};
inline const QColor kCardBorder{0xC5, 0xD1, 0xDD};
inline const QColor kCard{0xFF, 0xFF, 0xFF};
inline const QColor kBandTop{0x33, 0x66, 0x9E};
inline const QColor kBandBottom{0x26, 0x50, 0x80};
inline const QColor kAccent{0x2F, 0x6D, 0xB5};
inline const QColor kAccentLight{0x8D, 0xB6, 0xE2};
inline const QColor kSlate{0x50, 0x64, 0x79};     // the tab caption colour 0x796450
inline const QColor kCaption{0x4F, 0x4F, 0x4F};   // page caption colour 0x4F4F4F
inline const QColor kWatermark{0xEE, 0xF3, 0xF8}; // faint art on white cards
inline const QColor kSlot{0xDC, 0xE3, 0xEA};      // unlit bar segment
inline const QColor kLitTop{0x4C, 0xC0, 0x6E};
inline const QColor kLitBottom{0x2A, 0x94, 0x4C};
inline const QColor kButtonTop{0x3D, 0x7E, 0xC6};
inline const QColor kButtonBottom{0x2A, 0x61, 0xA3};
inline const QColor kButtonHotTop{0x5E, 0x9E, 0xE0};
inline const QColor kButtonHotBottom{0x3A, 0x78, 0xC0};
inline const QColor kButtonBorder{0x21, 0x50, 0x88};
inline const QColor kHeaderButton{0x9F, 0xB8, 0xD4};
inline const QColor kHot{0x4F, 0x93, 0xDC};
inline const QColor kCloseHot{0xD6, 0x4B, 0x45};
inline const QColor kKey{0xFF, 0x00, 0xFF}; // transparent key of shaped faces
} // namespace palette

// A painter with antialiasing on, for drawing onto `image`.
class Canvas {
public:
    explicit Canvas(QImage& image);
    QPainter& p() { return painter_; }

private:
    QPainter painter_;
};

QImage NewImage(int width, int height, const QColor& fill);
QImage NewTransparent(int width, int height);

void FillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom);
void FillHorizontal(QPainter& p, const QRectF& r, const QColor& left, const QColor& right);

// A white card with a soft shadow and a thin border.
void DrawCard(QPainter& p, const QRectF& r, qreal radius = 6);
// The dark title band at the top of a card (white title text lies on it).
void DrawDarkBand(QPainter& p, const QRectF& card, qreal height, qreal radius = 6);
// The light title band of a right-hand card (grey title text lies on it).
void DrawLightBand(QPainter& p, const QRectF& card, qreal height);

QFont SansFont(int pixelSize, bool bold);
void DrawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
              const QColor& color, int flags = Qt::AlignCenter);

// Turns an antialiased drawing on a transparent image into a face with a
// hard outline: pixels mostly outside the shape become the pure key colour,
// the rest are made opaque over `edge`, the colour the face is meant to sit on.
QImage KeyOut(const QImage& drawing, const QColor& edge);
// Makes a drawing on a transparent image fully opaque over `under`.
QImage Flatten(const QImage& drawing, const QColor& under);
// Copies a drawing with a hard (on/off) alpha, as old 16-colour icons had.
QImage HardAlpha(const QImage& drawing);

} // namespace skingen
