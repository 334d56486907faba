// TCanvas and the Win32 drawing primitives on a drawing context.

#include "vcl/Graphics.h"
#include "vcl/ImageData.h"
#include "vcl/QtBridge.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace vcl::detail {

namespace {

// Paints lines, frames, fills, images and text through the QPainter of a DeviceContext, and reads
// pixels back from the image behind it. A canvas works on the context given to SetHandle, or on a
// private one when none is attached, so text can be measured at any time. Pen, brush and font
// changes stay in the canvas until SelectState copies them into the context, which has to happen
// before a primitive such as DrawLine reads them. The free functions at the end change the context
// directly, behind the canvas's back.
bool SamePen(const TPen& a, const TPen& b) {
    return a.Color() == b.Color() && a.Width() == b.Width() && a.Style() == b.Style() &&
           a.Mode() == b.Mode();
}
bool SameBrush(const TBrush& a, const TBrush& b) {
    return a.Color() == b.Color() && a.Style() == b.Style();
}

// On/off pixel runs of the cosmetic pen styles.
bool PenPixelOn(TPenStyle style, int step) {
    // The step counts pixels from the start of the line, and the dashed patterns repeat every 24
    // pixels. With psDash, steps 0 to 17 are painted, 18 to 23 are gaps, and step 24 starts the
    // next dash.
    switch (style) {
    case psDot:
        return step % 2 == 0;
    case psDash:
        return step % 24 < 18;
    case psDashDot:
        // Nine on, six off, three on, six off.
        return step % 24 < 9 || (step % 24 >= 15 && step % 24 < 18);
    case psDashDotDot:
        // Nine on, four off, two on, four off, two on, three off.
        return step % 24 < 9 || (step % 24 >= 13 && step % 24 < 15) ||
               (step % 24 >= 19 && step % 24 < 21);
    default:
        return true;
    }
}

// Holds the painter's composition mode for the length of a scope. The destructor puts the old mode
// back, so the early returns in DrawLine need no cleanup of their own.
class PenModeScope {
public:
    PenModeScope(QPainter* p, TPenMode mode) : p_(p), old_(p->compositionMode()) {
        if (mode == pmXor)
            p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (mode == pmNot)
            p_->setCompositionMode(QPainter::CompositionMode_Difference);
    }
    ~PenModeScope() { p_->setCompositionMode(old_); }

private:
    QPainter* p_;
    QPainter::CompositionMode old_;
};

} // namespace

void FillSolid(DeviceContext& dc, const TRect& r, TColor color) {
    if (dc.painter && !r.IsEmpty())
        dc.painter->fillRect(ToQRect(r), ToQColor(color));
}

// Follows the Win32 rule that the end point is not painted. A line whose two ends are equal
// therefore paints nothing.
void DrawLine(DeviceContext& dc, TPoint from, TPoint to) {
    if (!dc.painter || dc.pen.Style() == psClear || from == to)
        return;
    QPainter* p = dc.painter;
    const QColor color = ToQColor(dc.pen.Color());
    PenModeScope mode(p, dc.pen.Mode());
    if (dc.pen.Width() > 1) {
        // Flat caps keep a wide line from reaching past its ends. Wide pens are drawn solid,
        // whatever their style.
        QPen pen(color, dc.pen.Width(), Qt::SolidLine, Qt::FlatCap);
        p->save();
        p->setPen(pen);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->drawLine(from.x, from.y, to.x, to.y);
        p->restore();
        return;
    }
    // One-pixel pens: Bresenham from the start point up to, but without, the
    // end point.
    const bool solid = dc.pen.Style() == psSolid;
    if (solid && from.y == to.y) {
        // A line running left has to start one pixel after its excluded end: from x 10 to x 5 the
        // run begins at 6 and is 5 wide, covering 6 to 10.
        const int x0 = to.x > from.x ? from.x : to.x + 1;
        p->fillRect(QRect(x0, from.y, std::abs(to.x - from.x), 1), color);
        return;
    }
    if (solid && from.x == to.x) {
        // The same shift for a line running upwards.
        const int y0 = to.y > from.y ? from.y : to.y + 1;
        p->fillRect(QRect(from.x, y0, 1, std::abs(to.y - from.y)), color);
        return;
    }
    int x = from.x, y = from.y;
    // dy is kept negative, so err balances both axes. From (0,0) to (3,1), err starts at 2 and the
    // painted pixels are (0,0), (1,0) and (2,1).
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    for (int step = 0; !(x == to.x && y == to.y); ++step) {
        // The step starts at zero in each call, so the pattern begins anew at each corner of a
        // polyline.
        if (PenPixelOn(dc.pen.Style(), step))
            p->fillRect(QRect(x, y, 1, 1), color);
        // Taken once, before err changes, so both tests judge the same value and one pass can move
        // diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace vcl::detail

using vcl::detail::DeviceContext;
using vcl::detail::ToQColor;
using vcl::detail::ToQRect;

TCanvas::TCanvas() : measuring_(std::make_unique<DeviceContext>()) {}
TCanvas::~TCanvas() = default;

// Falls back on the measuring context, so callers test the painter or image they need rather than
// the context pointer.
DeviceContext* TCanvas::RequireContext() {
    return dc_ ? dc_ : measuring_.get();
}

bool TCanvas::HandleAllocated() const {
    return dc_ != nullptr;
}

void TCanvas::SetHandle(HDC dc) {
    dc_ = vcl::detail::FromHDC(dc);
    // Forgetting the last selection forces a full one next time. Comparing addresses would not be
    // enough, because a new context on the stack can lie where the previous one lay.
    lastSelected_.reset();
}

HDC TCanvas::Handle() {
    DeviceContext* dc = RequireContext();
    // Win32-style calls read font and colours from the context, so these must be current before
    // the handle is given out.
    SelectState();
    return vcl::detail::ToHDC(dc);
}

// Selects the canvas's font, pen and brush into the context when they changed
// since the last selection, so a state set on the context directly (a
// background mode, a text colour) survives until the canvas object changes.
void TCanvas::SelectState() {
    DeviceContext* dc = RequireContext();
    if (!lastSelected_ || lastSelected_->dc != dc) {
        lastSelected_ = std::make_unique<Selected>();
        lastSelected_->dc = dc;
        // An invalid record makes the three tests below all succeed, so a new context receives
        // font, pen and brush together.
        lastSelected_->valid = false;
    }
    Selected& s = *lastSelected_;
    if (!s.valid || !s.font.SameAs(font_)) {
        vcl::detail::RegisterApplicationFonts();
        dc->font = vcl::detail::ToQFont(font_);
        // The text colour travels with the font, so any font change also replaces a colour set
        // through SetTextColor.
        dc->textColor = ColorToRGB(font_.Color());
        s.font = font_;
    }
    if (!s.valid || !vcl::detail::SamePen(s.pen, pen_)) {
        dc->pen = pen_;
        s.pen = pen_;
    }
    if (!s.valid || !vcl::detail::SameBrush(s.brush, brush_)) {
        dc->brush = brush_;
        dc->bkColor = ColorToRGB(brush_.Color());
        // A clear brush makes text backgrounds transparent. A mode set through SetBkMode lasts
        // until the brush differs from the recorded one.
        dc->bkMode = brush_.Style() == bsClear ? TRANSPARENT : OPAQUE;
        s.brush = brush_;
    }
    s.valid = true;
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    DeviceContext* dc = RequireContext();
    SelectState();
    vcl::detail::DrawLine(*dc, penPos_, {x, y});
    // The position moves even when nothing could be drawn.
    penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    DeviceContext* dc = RequireContext();
    SelectState();
    // Since a segment omits its end and the next one starts there, joints are painted once and
    // only the last point stays unpainted. Fewer than two points draw nothing. The pen position is
    // left alone.
    for (std::size_t i = 1; i < points.size(); ++i)
        vcl::detail::DrawLine(*dc, points[i - 1], points[i]);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    DeviceContext* dc = RequireContext();
    SelectState();
    if (!dc->painter || x2 <= x1 || y2 <= y1)
        return;
    if (pen_.Style() == psClear) {
        // Without a pen the filled area is one pixel smaller each way.
        if (brush_.Style() != bsClear)
            vcl::detail::FillSolid(*dc, Rect(x1, y1, x2 - 1, y2 - 1), brush_.Color());
        return;
    }
    // The fill stays one pixel inside the outline, whatever the pen width.
    if (brush_.Style() != bsClear)
        vcl::detail::FillSolid(*dc, Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1), brush_.Color());
    // The four sides run clockwise, each leaving its last corner to the next. For Rectangle(0, 0,
    // 4, 3) with a one-pixel pen they paint 3, 2, 3 and 2 pixels, the whole border of 10.
    vcl::detail::DrawLine(*dc, {x1, y1}, {x2 - 1, y1});
    vcl::detail::DrawLine(*dc, {x2 - 1, y1}, {x2 - 1, y2 - 1});
    vcl::detail::DrawLine(*dc, {x2 - 1, y2 - 1}, {x1, y2 - 1});
    vcl::detail::DrawLine(*dc, {x1, y2 - 1}, {x1, y1});
}

void TCanvas::FillRect(const TRect& r) {
    DeviceContext* dc = RequireContext();
    SelectState();
    if (brush_.Style() != bsClear)
        vcl::detail::FillSolid(*dc, r, brush_.Color());
}

void TCanvas::FrameRect(const TRect& r) {
    DeviceContext* dc = RequireContext();
    SelectState();
    if (r.IsEmpty())
        return;
    // The frame takes the brush's colour and ignores its style, so a clear brush still draws one.
    // It lies wholly inside the rectangle.
    const TColor c = brush_.Color();
    vcl::detail::FillSolid(*dc, Rect(r.left, r.top, r.right, r.top + 1), c);
    vcl::detail::FillSolid(*dc, Rect(r.left, r.bottom - 1, r.right, r.bottom), c);
    vcl::detail::FillSolid(*dc, Rect(r.left, r.top, r.left + 1, r.bottom), c);
    vcl::detail::FillSolid(*dc, Rect(r.right - 1, r.top, r.right, r.bottom), c);
}

// The dotted focus frame: every other pixel of the outline inverted.
void TCanvas::DrawFocusRect(const TRect& r) {
    DeviceContext* dc = RequireContext();
    if (!dc->painter || r.IsEmpty())
        return;
    QPainter* p = dc->painter;
    const auto old = p->compositionMode();
    // Difference with white inverts a pixel, so drawing the same frame a second time removes it.
    p->setCompositionMode(QPainter::CompositionMode_Difference);
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            p->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one pixel high both edges are the same row, and inverting it twice would
        // cancel the dots.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    // The corners belong to the loop above, so this one leaves out the first and last rows.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    p->setCompositionMode(old);
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    DeviceContext* dc = RequireContext();
    if (!dc->painter || !graphic || graphic->Empty())
        return;
    dc->painter->drawImage(QPoint(x, y), vcl::detail::ImageOf(*graphic));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
    DeviceContext* dc = RequireContext();
    if (!dc->painter || !graphic || graphic->Empty() || r.IsEmpty())
        return;
    dc->painter->drawImage(ToQRect(r), vcl::detail::ImageOf(*graphic));
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
    if (!source)
        return;
    DeviceContext* dc = RequireContext();
    DeviceContext* sdc = source->RequireContext();
    // Copying reads the source's image, so a source that has only a painter yields nothing.
    if (!dc->painter || !sdc->image)
        return;
    if (sdc->bitmap)
        sdc->bitmap->FlushCanvas();
    // Equal sizes go through BitBlt, which receives the copy mode. The scaled path below does not
    // use it.
    if (dest.Width() == src.Width() && dest.Height() == src.Height()) {
        BitBlt(Handle(), dest.left, dest.top, dest.Width(), dest.Height(), source->Handle(),
               src.left, src.top, copyMode_);
        return;
    }
    // The part is a separate image, so source and destination may overlap on one canvas.
    const QImage part = sdc->image->copy(ToQRect(src));
    dc->painter->drawImage(ToQRect(dest), part);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    TRect r = Bounds(x, y, TextWidth(text), TextHeight(text));
    DrawText(Handle(), text, r, DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE);
    // Leaves the pen position at the right end of the text, at the same y.
    penPos_ = {x + r.Width(), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
    DeviceContext* dc = RequireContext();
    SelectState();
    if (!dc->painter)
        return;
    dc->painter->save();
    // Intersecting keeps a clip that is already set, and the save and restore around it limit the
    // new clip to this call.
    dc->painter->setClipRect(ToQRect(r), Qt::IntersectClip);
    if (brush_.Style() != bsClear)
        vcl::detail::FillSolid(*dc, r, brush_.Color());
    TRect t = Bounds(x, y, TextWidth(text), TextHeight(text));
    DrawText(vcl::detail::ToHDC(dc), text, t, DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE);
    dc->painter->restore();
}

int TCanvas::TextWidth(const AnsiString& text) {
    return TextExtent(text).cx;
}
int TCanvas::TextHeight(const AnsiString& text) {
    return TextExtent(text).cy;
}

TSize TCanvas::TextExtent(const AnsiString& text) {
    SelectState();
    // Needs only the context's font, not a painter. The height is that of a font line, so empty
    // text has width 0 but full height.
    const QFontMetrics fm(RequireContext()->font);
    return {fm.horizontalAdvance(vcl::detail::ToQString(text)), fm.height()};
}

TColor TCanvas::Pixel(int x, int y) {
    DeviceContext* dc = RequireContext();
    // Without an image, or outside its bounds, the answer is clNone.
    if (!dc->image || !dc->image->rect().contains(x, y))
        return clNone;
    if (dc->bitmap)
        dc->bitmap->FlushCanvas();
    const QRgb c = dc->image->pixel(x, y);
    return static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    DeviceContext* dc = RequireContext();
    if (dc->painter)
        dc->painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    canvas->Pen()->SetWidth(1);
    // Makes right and bottom inclusive, as the line coordinates below need them.
    rect.bottom -= 1;
    rect.right -= 1;
    while (width-- > 0) {
        const TPoint topRight{rect.right, rect.top};
        TPoint bottomLeft{rect.left, rect.bottom};
        canvas->Pen()->SetColor(topColor);
        canvas->Polyline({bottomLeft, rect.TopLeft(), topRight});
        canvas->Pen()->SetColor(bottomColor);
        // Polyline omits its last point, so the line ends one pixel further left to cover the
        // corner. With a rectangle of 0, 0, 10, 10 it runs to x -1 and paints down to x 0.
        bottomLeft.x -= 1;
        canvas->Polyline({topRight, rect.BottomRight(), bottomLeft});
        rect.Inflate(-1, -1);
    }
    // Back to exclusive edges: the caller's rectangle is now the area inside the frame. Width 1
    // turns 0, 0, 10, 10 into 1, 1, 9, 9.
    rect.bottom += 1;
    rect.right += 1;
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* d = vcl::detail::FromHDC(dc);
    // A null context gives 0 and changes nothing.
    if (!d)
        return 0;
    const int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* d = vcl::detail::FromHDC(dc);
    if (!d)
        return 0;
    const COLORREF old = d->textColor;
    // Stays in force until SelectState next copies a font into this context.
    d->textColor = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DeviceContext* d = vcl::detail::FromHDC(dc);
    if (!d)
        return 0;
    const COLORREF old = d->bkColor;
    // Stays in force until SelectState next copies a brush into this context.
    d->bkColor = color;
    return old;
}
