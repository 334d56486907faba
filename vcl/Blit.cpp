// BitBlt: block transfers with the raster operations the system uses.

#include "vcl/Graphics.h"
#include "vcl/QtBridge.h"

namespace {

using vcl::detail::DeviceContext;

// Copies a rectangle from one device context to another, combining source, destination and brush
// colour as the raster operation asks. BitBlt first settles the plain fills, then flushes a source
// bitmap, has SourcePixels cut out and colour the part, and draws it through the destination's
// painter under a matching composition mode. The painter belongs to the destination and is used
// for later drawing, so its old mode is put back on the way out.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The source part as colour pixels. A monochrome source takes the
// destination's colours: black becomes the text colour, white the
// background colour.
QImage SourcePixels(const DeviceContext& dest, const DeviceContext& src, const QRect& part) {
    // The result has the full size of the part even where it reaches past the source; those pixels
    // come out black, and so in the text colour for a monochrome source.
    QImage s = src.image->copy(part).convertToFormat(QImage::Format_RGB32);
    if (src.bitmap && src.bitmap->Monochrome()) {
        const QRgb fore = Rgb(dest.textColor), back = Rgb(dest.bkColor);
        for (int y = 0; y < s.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(s.scanLine(y));
            for (int x = 0; x < s.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? back : fore;
        }
    }
    return s;
}

// ((D ^ P) & S) ^ D per bit: the pattern where the source is set.
QRgb MaskPattern(QRgb d, QRgb p, QRgb s) {
    // A set source bit gives p, a clear one keeps d. With d = 0xF0, p = 0x3C and s = 0x0F: d ^ p =
    // 0xCC, masked 0x0C, and ^ d gives 0xFC. The last step makes the pixel opaque.
    return (((d ^ p) & s) ^ d) | 0xFF000000u;
}

} // namespace

BOOL BitBlt(HDC destHdc, int x, int y, int width, int height, HDC srcHdc, int sx, int sy,
            DWORD rop) {
    DeviceContext* dest = vcl::detail::FromHDC(destHdc);
    DeviceContext* src = vcl::detail::FromHDC(srcHdc);
    if (!dest || !dest->painter || width <= 0 || height <= 0)
        return FALSE;
    QPainter* p = dest->painter;
    const QRect target(x, y, width, height);
    const QColor pattern = vcl::detail::ToQColor(dest->brush.Color());
    // These three read no source, so they are handled before src is tested and work with a null
    // source handle.
    switch (rop) {
    case WHITENESS:
        p->fillRect(target, Qt::white);
        return TRUE;
    case BLACKNESS:
        p->fillRect(target, Qt::black);
        return TRUE;
    case PATCOPY:
        p->fillRect(target, pattern);
        return TRUE;
    default:
        break;
    }
    if (!src || !src->image)
        return FALSE;
    // Finishes drawing still open on the source, including its reduction to black and white,
    // before the pixels are copied.
    if (src->bitmap)
        src->bitmap->FlushCanvas();
    const QImage s = SourcePixels(*dest, *src, QRect(sx, sy, width, height));
    const auto oldMode = p->compositionMode();
    switch (rop) {
    case SRCCOPY:
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(target.topLeft(), s);
        break;
    case SRCAND:
        // Works bit by bit: white source pixels leave the destination as it is, black ones blacken
        // it.
        p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p->drawImage(target.topLeft(), s);
        break;
    case SRCPAINT:
        p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p->drawImage(target.topLeft(), s);
        break;
    case SRCINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->drawImage(target.topLeft(), s);
        break;
    case ROP_DSPDxax: {
        const QRgb pat = pattern.rgb();
        // Target is used as pixel coordinates in the image, which holds just while the painter
        // neither shifts nor scales.
        if (dest->image && p->transform().isIdentity()) {
            // Exact per-bit result on a bitmap.
            QImage d = dest->image->copy(target).convertToFormat(QImage::Format_RGB32);
            for (int row = 0; row < d.height(); ++row) {
                auto* dr = reinterpret_cast<QRgb*>(d.scanLine(row));
                const auto* sr = reinterpret_cast<const QRgb*>(s.constScanLine(row));
                for (int col = 0; col < d.width(); ++col)
                    dr[col] = MaskPattern(dr[col], pat, sr[col]);
            }
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->drawImage(target.topLeft(), d);
        } else {
            // On a window: the pattern wherever the source is (mostly) set.
            QImage overlay(s.size(), QImage::Format_ARGB32);
            for (int row = 0; row < s.height(); ++row) {
                auto* o = reinterpret_cast<QRgb*>(overlay.scanLine(row));
                const auto* sr = reinterpret_cast<const QRgb*>(s.constScanLine(row));
                // Grey 128 and up takes the opaque pattern; 127 and below stays fully transparent,
                // so SourceOver leaves the window's pixels there alone.
                for (int col = 0; col < s.width(); ++col)
                    o[col] = qGray(sr[col]) >= 128 ? pat : 0u;
            }
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->drawImage(target.topLeft(), overlay);
        }
        break;
    }
    // An unknown operation draws nothing and reports failure.
    default:
        p->setCompositionMode(oldMode);
        return FALSE;
    }
    p->setCompositionMode(oldMode);
    return TRUE;
}
