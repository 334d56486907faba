/*
 * Paints the button faces, each built from a filled outline that may carry a caption, cross or
 * dot. Page and close buttons start on a transparent image and end in KeyOut, which turns the
 * outside into the key colour and blends soft edges with the background named there. Header and
 * mode buttons start from an opaque background and skip that step.
 */
#include "Faces.h"

#include "Painting.h"

#include <QPainterPath>

namespace skingen {

namespace {
using namespace palette;

constexpr int kPageButtonHeight = 21;

QImage PageButtonDrawing(int width, const QString& caption, bool hot) {
    QImage image = NewTransparent(width, kPageButtonHeight);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    // Half-pixel offsets put the 1 pixel border on whole pixels: a width of 80 gives a body from
    // 0.5 to 79.5, so the border fills columns 0 and 79.
    const QRectF body(0.5, 0.5, width - 1, kPageButtonHeight - 1);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, hot ? kButtonHotTop : kButtonTop);
    fill.setColorAt(1, hot ? kButtonHotBottom : kButtonBottom);
    p.setBrush(fill);
    p.setPen(QPen(kButtonBorder, 1));
    p.drawRoundedRect(body, 5, 5);
    // Soft highlight along the upper edge.
    p.setPen(QPen(QColor(255, 255, 255, hot ? 110 : 70), 1));
    p.drawLine(QPointF(5, 1.5), QPointF(width - 5, 1.5));
    const QFont font = SansFont(11, true);
    // One pixel short of the button, so the shadow copy, moved down by one, still ends at the
    // lower edge.
    const QRectF text(0, 0, width, kPageButtonHeight - 1);
    DrawText(p, text.translated(0, 1), caption, font, QColor(0x10, 0x2A, 0x4A, 110));
    DrawText(p, text, caption, font, Qt::white);
    return image;
}

void Disc(QPainter& p, const QRectF& r, const QColor& fill, const QColor& ring) {
    p.setBrush(fill);
    p.setPen(QPen(ring, 1.2));
    p.drawEllipse(r);
}

} // namespace

QImage PageButtonFace(int width, const QString& caption, bool hot) {
    const QImage drawing = PageButtonDrawing(width, caption, hot);
    if (!hot)
        return KeyOut(drawing, kCard);
    // The image keeps its size, so the move cuts off the last row and column of the drawing; the
    // first ones stay transparent and become key colour.
    QImage shifted = NewTransparent(width, kPageButtonHeight);
    {
        QPainter p(&shifted);
        p.drawImage(1, 1, drawing);
    }
    return KeyOut(shifted, kCard);
}

QImage CloseFace(bool hot) {
    QImage image = NewTransparent(20, 20);
    {
        // The canvas ends with the inner scope, so painting is finished before KeyOut reads the
        // image.
        Canvas canvas(image);
        QPainter& p = canvas.p();
        const QRectF disc(1, 1, 18, 18);
        if (hot)
            Disc(p, disc, kCloseHot, QColor(0xF0, 0x8A, 0x85));
        else
            Disc(p, disc, QColor(0x3B, 0x60, 0x8E), QColor(0x6C, 0x8F, 0xB9));
        QPen cross(Qt::white, 2);
        cross.setCapStyle(Qt::RoundCap);
        p.setPen(cross);
        p.drawLine(QPointF(6.8, 6.8), QPointF(13.2, 13.2));
        p.drawLine(QPointF(13.2, 6.8), QPointF(6.8, 13.2));
    }
    return KeyOut(image, kNavy);
}

QImage HeaderButtonFace(const QImage& mainBackground, HeaderGlyph glyph, bool hot) {
    const int left = glyph == HeaderGlyph::Help ? 681 : 713;
    // Needs a background of at least 740 x 45 pixels (713 + 27, 14 + 31); copy fills areas beyond
    // it with zero pixels.
    QImage face = mainBackground.copy(left, 14, 27, 31).convertToFormat(QImage::Format_RGB32);
    Canvas canvas(face);
    QPainter& p = canvas.p();
    const QRectF disc(1.5, 3.5, 24, 24);
    if (hot)
        Disc(p, disc, kHot, QColor(0xA9, 0xCC, 0xF2));
    else
        Disc(p, disc, QColor(0x2A, 0x50, 0x80), kHeaderButton);
    const QString text = glyph == HeaderGlyph::Help ? QStringLiteral("?") : QStringLiteral("i");
    DrawText(p, disc.translated(0, 0.5), text, SansFont(15, true),
             hot ? QColor(Qt::white) : QColor(0xDC, 0xE7, 0xF3));
    return face;
}

QImage ModeFace(bool active) {
    QImage face = NewImage(19, 19, kSidebar);
    Canvas canvas(face);
    QPainter& p = canvas.p();
    const QRectF ring(1.5, 1.5, 16, 16);
    p.setBrush(Qt::white);
    p.setPen(QPen(active ? kAccent : QColor(0x93, 0xA4, 0xB6), 1.4));
    p.drawEllipse(ring);
    if (active) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(9.5, 9.5), 4.5, 4.5);
    }
    return face;
}

} // namespace skingen
