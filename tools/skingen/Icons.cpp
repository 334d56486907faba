/*
 * Builds the small pictures by painting onto a fresh image and returning it. Larger symbols come
 * from the glyph functions, placed by rectangles over a badge or straight on the transparent
 * ground, and Badge and RoundIcon supply shared backgrounds. The index arguments pick a variant,
 * and values out of range still give some picture instead of failing. Tray and message icons are
 * converted from the premultiplied drawing format before they are returned.
 */
#include "Icons.h"

#include "Glyphs.h"
#include "Painting.h"

#include <QPainterPath>

namespace skingen {

namespace {
using namespace palette;

const QColor kInfra{0x2F, 0x6D, 0xB5};
const QColor kAdHoc{0x1F, 0x8A, 0x7E};
const QColor kLockBody{0xE0, 0x9B, 0x12};
const QColor kLockShackle{0x7D, 0x8A, 0x98};
const QColor kHeaderFace{212, 208, 200}; // the class library's button face

void Badge(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(135), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3.5, 3.5);
}

// Works in plain pixels of a 32 x 32 image, not scaled to a rectangle as the glyphs are. The faint
// inner ring sits inside the disc's rim, and the text is drawn last, over both.
void RoundIcon(QPainter& p, const QColor& top, const QColor& bottom, const QString& text) {
    QLinearGradient g(QPointF(0, 1), QPointF(0, 31));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(125), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    DrawText(p, QRectF(0, 0.5, 32, 32), text, SansFont(20, true), Qt::white);
}
} // namespace

QImage MarkPicture() {
    // Opaque, so the arrow's soft edges blend with the card colour right here.
    QImage image = NewImage(6, 9, kCard);
    Canvas canvas(image);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(5.5, 4.5);
    arrow.lineTo(1, 8);
    arrow.closeSubpath();
    canvas.p().fillPath(arrow, kAccent);
    return image;
}

QImage LightPicture() {
    QImage image = NewImage(9, 9, kCard);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    QLinearGradient g(QPointF(0, 0), QPointF(0, 9));
    g.setColorAt(0, kLitTop);
    g.setColorAt(1, kLitBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Fills the picture to its edges; only the rounded corners let the card colour through.
    p.drawRoundedRect(QRectF(0, 0, 9, 9), 2, 2);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawRoundedRect(QRectF(1.5, 1, 6, 2.5), 1, 1);
    return image;
}

QImage NetworkTypeIcon(int index) {
    // Two independent bits: index 3 is ad hoc and secured, index 2 infrastructure and secured.
    // Higher bits are ignored.
    const bool adHoc = (index & 1) != 0;
    const bool secured = (index & 2) != 0;
    QImage image = NewTransparent(44, 22);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    if (adHoc) {
        glyph::Computer(p, QRectF(1, 1, 15, 15), kAdHoc);
        glyph::Computer(p, QRectF(13, 6, 15, 15), kAdHoc);
    } else {
        glyph::Tower(p, QRectF(3, 0, 22, 22), kInfra);
    }
    // The padlock has its own place from x 29 on, so the network symbol stays put whether or not
    // it is shown.
    if (secured)
        glyph::Padlock(p, QRectF(29, 4, 13, 15), kLockBody, kLockShackle);
    return image;
}

QImage TrayIcon(int index, bool smooth) {
    QImage image = NewTransparent(16, 16);
    {
        Canvas canvas(image);
        QPainter& p = canvas.p();
        const QRectF badge(0.5, 0.5, 15, 15);
        switch (index) {
        case 1:
            Badge(p, badge, QColor(0x4C, 0xB8, 0x6A), QColor(0x23, 0x87, 0x44));
            // The 14 pixel target scales the glyph by 0.4375, so the 3.2 wide waves come out 1.4
            // pixels wide.
            glyph::Waves(p, QRectF(1, 1, 14, 14), Qt::white);
            break;
        case 2:
            Badge(p, badge, QColor(0xF0, 0xA4, 0x3A), QColor(0xC8, 0x6E, 0x0E));
            glyph::Tower(p, QRectF(1, 1, 14, 14), Qt::white);
            break;
        // Index 0 and any other value: a grey badge with a red cross disc in the lower right
        // corner.
        default:
            Badge(p, badge, QColor(0x9A, 0xA6, 0xB3), QColor(0x68, 0x76, 0x86));
            glyph::Waves(p, QRectF(1, 1, 14, 14), QColor(0xE8, 0xEC, 0xF0));
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(QColor(0xD6, 0x3B, 0x35));
            p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
            p.setPen(QPen(Qt::white, 1.3));
            p.drawLine(QPointF(10.6, 10.6), QPointF(13.4, 13.4));
            p.drawLine(QPointF(13.4, 10.6), QPointF(10.6, 13.4));
            break;
        }
    }
    return smooth ? image.convertToFormat(QImage::Format_ARGB32) : HardAlpha(image);
}

QImage MessageIcon(int index) {
    QImage image = NewTransparent(32, 32);
    {
        Canvas canvas(image);
        QPainter& p = canvas.p();
        switch (index) {
        case 0:
            RoundIcon(p, QColor(0xE8, 0x5A, 0x50), QColor(0xB8, 0x2A, 0x24), QString());
            p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11, 11), QPointF(21, 21));
            p.drawLine(QPointF(21, 11), QPointF(11, 21));
            break;
        case 1:
            RoundIcon(p, QColor(0x5E, 0x9C, 0xE0), QColor(0x2A, 0x5F, 0xA8), QStringLiteral("?"));
            break;
        case 2: {
            QPainterPath tri;
            tri.moveTo(16, 2.5);
            tri.lineTo(30, 28.5);
            tri.lineTo(2, 28.5);
            tri.closeSubpath();
            QLinearGradient g(QPointF(0, 2), QPointF(0, 29));
            g.setColorAt(0, QColor(0xFF, 0xD2, 0x4D));
            g.setColorAt(1, QColor(0xF0, 0xA8, 0x1C));
            p.setPen(
                QPen(QColor(0xB8, 0x7A, 0x0A), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(g);
            p.drawPath(tri);
            // The middle of the text box, y 18, lies below the triangle's mid-height of 15.5,
            // where the shape is wider and leaves more room.
            DrawText(p, QRectF(0, 8, 32, 20), QStringLiteral("!"), SansFont(18, true),
                     QColor(0x3A, 0x2E, 0x10));
            break;
        }
        default:
            RoundIcon(p, QColor(0x5E, 0x9C, 0xE0), QColor(0x2A, 0x5F, 0xA8), QStringLiteral("i"));
            break;
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Any index but 0 gives the descending arrow, with the widest row at the top.
QImage SortArrow(int index) {
    // Drawn pixel by pixel: a crisp triangle 9, 7, 5, 3 and 1 pixels wide.
    QImage image = NewImage(9, 5, kHeaderFace);
    const QRgb ink = QColor(0x5A, 0x66, 0x74).rgb();
    for (int row = 0; row < 5; ++row) {
        // Pixels on each side of the middle column: row 1 gives 3, so x runs from 1 to 7, which is
        // 7 pixels.
        const int half = 4 - row;                 // row 0 is the widest
        const int y = index == 0 ? 4 - row : row; // ascending: point on top
        for (int x = 4 - half; x <= 4 + half; ++x)
            image.setPixel(x, y, ink);
    }
    return image;
}

} // namespace skingen
