/*
 * Declares glyph functions that share one calling pattern: a painter, a target rectangle and the
 * colours. The painter's transform, pen and brush are the same after a call as before, and a
 * target that isn't square stretches the drawing.
 */
#pragma once
// Small line-art glyphs, each designed on a 32 x 32 grid and drawn scaled
// into the rectangle given.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skingen::glyph {

void SignalBars(QPainter& p, const QRectF& r, const QColor& color);
void Radar(QPainter& p, const QRectF& r, const QColor& color);
void ProfileList(QPainter& p, const QRectF& r, const QColor& color);
void Adapter(QPainter& p, const QRectF& r, const QColor& color);
void Tower(QPainter& p, const QRectF& r, const QColor& color);
void Sliders(QPainter& p, const QRectF& r, const QColor& color);
void Funnel(QPainter& p, const QRectF& r, const QColor& color);
void Waves(QPainter& p, const QRectF& r, const QColor& color);
void Computer(QPainter& p, const QRectF& r, const QColor& color);
// The body is filled and the shackle only stroked.
void Padlock(QPainter& p, const QRectF& r, const QColor& body, const QColor& shackle);
void Check(QPainter& p, const QRectF& r, const QColor& color);
void Chart(QPainter& p, const QRectF& r, const QColor& color);

} // namespace skingen::glyph
