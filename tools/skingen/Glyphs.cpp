/*
 * Draws line-art symbols with plain QPainter calls in fixed 32 x 32 coordinates. Every glyph
 * function first creates a Grid, which moves and scales the painter onto the target rectangle and
 * restores it at the end of the function. Stroke supplies round-ended pens and Arcs the fans of
 * radio waves. Parts are painted in order, later over earlier, and pens and brushes left by one
 * step stay set for the next.
 */
#include "Glyphs.h"

#include <QPainterPath>

namespace skingen::glyph {

namespace {
// Maps the 32 x 32 design grid onto r for the lifetime of the object.
class Grid {
public:
    // Scaling also applies to pens: in a 16 x 16 rectangle a 2.4 wide stroke comes out 1.2 pixels
    // wide. Width and height scale separately, so a rectangle that isn't square stretches the
    // glyph.
    Grid(QPainter& p, const QRectF& r) : p_(p) {
        p_.save();
        p_.translate(r.topLeft());
        p_.scale(r.width() / 32.0, r.height() / 32.0);
    }
    ~Grid() { p_.restore(); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

private:
    QPainter& p_;
};

QPen Stroke(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws count concentric arcs, the radius growing by step each time. Angles are in degrees,
// counter-clockwise from three o'clock, so a start of 45 and a span of 90 give a fan centred on
// straight up. The painter is left with this pen and no brush, so callers set theirs again for
// what follows.
void Arcs(QPainter& p, QPointF centre, int count, qreal first, qreal step, int startDeg,
          int spanDeg, const QColor& color, qreal width) {
    p.setPen(Stroke(color, width));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const qreal rad = first + step * i;
        // Qt takes arc angles in sixteenths of a degree.
        p.drawArc(QRectF(centre.x() - rad, centre.y() - rad, 2 * rad, 2 * rad), startDeg * 16,
                  spanDeg * 16);
    }
}
} // namespace

void SignalBars(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 4; ++i) {
        // Heights are 7, 13.5, 20 and 26.5, measured up from a common base at y 29.
        const qreal h = 7 + 6.5 * i;
        p.drawRoundedRect(QRectF(3 + 7.5 * i, 29 - h, 5, h), 1.2, 1.2);
    }
}

void Radar(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
    Arcs(p, QPointF(13, 16.5), 2, 2.5, 3.5, 45, 90, color, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(13, 16.5), 1.4, 1.4);
}

void ProfileList(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(10, 10.5 + 5.5 * i), 1.7, 1.7);
        // The bar starts 1.2 above the dot's centre, half its height of 2.4, so the two line up.
        p.drawRoundedRect(QRectF(14, 9.3 + 5.5 * i, 10, 2.4), 1, 1);
    }
}

void Adapter(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 15, 22, 12), 2.5, 2.5);
    p.drawRect(QRectF(25, 18, 4, 6));
    p.drawLine(QPointF(9, 15), QPointF(9, 6));
    Arcs(p, QPointF(9, 6), 2, 4, 4, 10, 70, color, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(19, 21), 1.6, 1.6);
}

void Tower(QPainter& p, const QRectF& r, const QColor& color) {
    // An access point: a base with one antenna sending waves upwards.
    Grid g(p, r);
    p.setPen(Stroke(color, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 19, 24, 9), 2.5, 2.5);
    p.drawLine(QPointF(16, 19), QPointF(16, 12));
    Arcs(p, QPointF(16, 12), 2, 4.5, 5, 35, 110, color, 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(9, 23.5), 1.5, 1.5);
    p.drawEllipse(QPointF(13.5, 23.5), 1.5, 1.5);
}

void Sliders(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.4));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4, 8 + 8 * i), QPointF(28, 8 + 8 * i));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    // Knob centres along the three lines; filled and painted later, they cover the line beneath.
    const qreal knobs[3] = {20, 10, 23};
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(knobs[i] - 3, 8 + 8 * i - 4, 6, 8), 1.5, 1.5);
}

void Funnel(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    QPainterPath path;
    path.moveTo(4, 5);
    path.lineTo(28, 5);
    path.lineTo(19, 16);
    path.lineTo(19, 26);
    path.lineTo(13, 29);
    path.lineTo(13, 16);
    path.closeSubpath();
    p.setPen(Stroke(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Waves(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    Arcs(p, QPointF(16, 26), 3, 6.5, 6.5, 45, 90, color, 3.2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(16, 26), 2.6, 2.6);
}

void Computer(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 6, 22, 15), 2, 2);
    p.drawLine(QPointF(16, 21), QPointF(16, 26));
    p.drawLine(QPointF(10, 27), QPointF(22, 27));
}

void Padlock(QPainter& p, const QRectF& r, const QColor& body, const QColor& shackle) {
    Grid g(p, r);
    p.setPen(Stroke(shackle, 3.4));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse centred on (16, 11); it ends at x 9 and 23, where the two
    // straight legs carry on down.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 15));
    p.drawLine(QPointF(23, 11), QPointF(23, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // Painted after the shackle to hide the ends of its legs, which reach y 15 while the body
    // starts at 14.
    p.drawRoundedRect(QRectF(5, 14, 22, 16), 3, 3);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(16, 21), 2.2, 2.2);
    p.drawRect(QRectF(15.2, 21, 1.6, 5));
}

void Check(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 3.6));
    // drawPath fills open paths too, so without this the caller's brush could fill the corner of
    // the tick.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(8, 17);
    path.lineTo(14, 23);
    path.lineTo(25, 10);
    p.drawPath(path);
}

void Chart(QPainter& p, const QRectF& r, const QColor& color) {
    Grid g(p, r);
    p.setPen(Stroke(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(28, 28));
    QPainterPath path;
    path.moveTo(7, 22);
    path.lineTo(13, 15);
    path.lineTo(18, 19);
    path.lineTo(27, 8);
    p.drawPath(path);
}

} // namespace skingen::glyph
