/*
 * Provides the painting helpers and the final pixel conversions for the pictures. A drawing is
 * made through a Canvas on an opaque or a transparent image; afterwards KeyOut, Flatten or
 * HardAlpha can turn its partial transparency into a key colour, a solid ground or an on/off
 * alpha. The conversions leave their input alone and return a new image. Helpers that change the
 * painter's state save and restore it.
 */
#include "Painting.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skingen {

Canvas::Canvas(QImage& image) : painter_(&image) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QImage NewImage(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage NewTransparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

void FillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void FillHorizontal(QPainter& p, const QRectF& r, const QColor& left, const QColor& right) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    p.fillRect(r, g);
}

void DrawCard(QPainter& p, const QRectF& r, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    // A shadow of three soft rings below and to the right.
    for (int i = 3; i >= 1; --i) {
        // Largest and faintest first: alpha 10, 16, 22 for i = 3, 2, 1, so the layers add up
        // towards the card. Ring 3 reaches 2 pixels out to the left, 3 to the right and 4 below,
        // for which the caller has to leave room.
        p.setBrush(QColor(0x1D, 0x3A, 0x60, 10 + 6 * (3 - i)));
        p.drawRoundedRect(r.translated(0, 1).adjusted(-i + 1, -i + 2, i, i), radius + i,
                          radius + i);
    }
    p.setBrush(palette::kCard);
    p.setPen(QPen(palette::kCardBorder, 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

// Goes on after DrawCard with the same rectangle and radius: the clip is the card's own outline,
// which rounds the band's upper corners. Drawn earlier, the band would be covered by the card's
// fill.
void DrawDarkBand(QPainter& p, const QRectF& card, qreal height, qreal radius) {
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setClipPath(clip);
    const QRectF band(card.left(), card.top(), card.width(), height);
    FillVertical(p, band, palette::kBandTop, palette::kBandBottom);
    // A thin lighter line along the top edge gives the band some depth.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(card.left(), card.top() + 1.5), QPointF(card.right(), card.top() + 1.5));
    p.restore();
}

void DrawLightBand(QPainter& p, const QRectF& card, qreal height) {
    p.save();
    const qreal y = card.top() + height - 1.5;
    QLinearGradient g(card.left(), 0, card.right(), 0);
    g.setColorAt(0, palette::kAccent);
    g.setColorAt(0.55, palette::kAccentLight);
    g.setColorAt(1, QColor(palette::kAccentLight.red(), palette::kAccentLight.green(),
                           palette::kAccentLight.blue(), 0));
    p.setPen(QPen(QBrush(g), 2));
    p.drawLine(QPointF(card.left() + 10, y), QPointF(card.right() - 10, y));
    p.restore();
}

QFont SansFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Pixels rather than points, so the size doesn't depend on the image's resolution.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void DrawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
              const QColor& color, int flags) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, text);
    p.restore();
}

namespace {
// The source colour already contains its alpha, so only the ground is weighted. White at alpha 128
// is stored as 128; over 100 it gives 128 + 100 * 127 / 255 = 177.
QRgb Over(QRgb premultiplied, const QColor& under) {
    const int a = qAlpha(premultiplied);
    auto mix = [a](int src, int dst) { return src + dst * (255 - a) / 255; };
    return qRgb(mix(qRed(premultiplied), under.red()), mix(qGreen(premultiplied), under.green()),
                mix(qBlue(premultiplied), under.blue()));
}

QColor NotKey(QRgb c) {
    // An opaque pixel must never be mistaken for the key colour.
    if (c == palette::kKey.rgb())
        return QColor(0xFE, 0x00, 0xFE);
    return QColor(c);
}
} // namespace

// Pixels of alpha 128 and more are mixed with edge and become opaque, fainter ones become the key
// colour. So edge has to match the background the picture will lie on, or its outline shows a
// fringe.
QImage KeyOut(const QImage& drawing, const QColor& edge) {
    const QImage src = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            line[x] = qAlpha(in[x]) < 128 ? palette::kKey.rgb() : NotKey(Over(in[x], edge)).rgb();
    }
    return out;
}

// Every pixel ends up opaque, a fully transparent one as under itself, and a result equal to the
// key is still nudged off it.
QImage Flatten(const QImage& drawing, const QColor& under) {
    const QImage src = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            line[x] = NotKey(Over(in[x], under)).rgb();
    }
    return out;
}

QImage HardAlpha(const QImage& drawing) {
    // Not premultiplied, so raising alpha to 255 keeps the true colour: a half-covered white pixel
    // stays white, where its premultiplied value would turn it grey.
    QImage out = drawing.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            line[x] =
                qAlpha(c) < 128 ? qRgba(0, 0, 0, 0) : qRgba(qRed(c), qGreen(c), qBlue(c), 255);
        }
    }
    return out;
}

} // namespace skingen
