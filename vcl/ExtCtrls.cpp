// Panels, images, paint boxes and timers.

#include "vcl/ExtCtrls.h"

#include "vcl/ImageData.h"
#include "vcl/QtBridge.h"

#include <QTimer>

namespace vcl::detail {
// Completes the type the header only declares, so the unique_ptr in TTimer can create and destroy
// it here while users of the header need no QTimer.
struct TimerData : QTimer {};
} // namespace vcl::detail

// ---- TCustomPanel ------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    if (bevelOuter_ != value) {
        bevelOuter_ = value;
        Invalidate();
    }
}
void TCustomPanel::SetBevelInner(TBevelCut value) {
    if (bevelInner_ != value) {
        bevelInner_ = value;
        Invalidate();
    }
}
void TCustomPanel::SetBevelWidth(int value) {
    if (bevelWidth_ != value) {
        bevelWidth_ = value;
        Invalidate();
    }
}
void TCustomPanel::SetBorderWidth(int value) {
    if (borderWidth_ != value) {
        borderWidth_ = value;
        Invalidate();
    }
}
void TCustomPanel::SetAlignment(TAlignment value) {
    if (alignment_ != value) {
        alignment_ = value;
        Invalidate();
    }
}

// Works from the edge inwards on one rectangle: outer bevel, a border drawn as a frame in the
// panel's own colour, inner bevel, then the fill of what is left in r. Changing the order would
// paint the fill over the frames.
void TCustomPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        // Lowered puts the shadow on the top and left edges and the highlight opposite; raised
        // swaps the two.
        const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(canvas, r, top, bottom, bevelWidth_);
    };
    bevel(bevelOuter_);
    Frame3D(canvas, r, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    // A clear brush lets the caption be drawn over the fill without a background of its own.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(*Font());
    const int fontHeight = canvas->TextHeight("W");
    // Narrows r to a band one text line high, in the middle of what the bevels left. With r from 1
    // to 40 and a font 13 high, top becomes (40 + 1 - 13) / 2 = 14 and bottom 27. The old bottom
    // is needed for the new top, so top is set first.
    r.top = (r.bottom + r.top - fontHeight) / 2;
    r.bottom = r.top + fontHeight;
    const UINT align = alignment_ == taRightJustify ? DT_RIGHT
                       : alignment_ == taCenter     ? DT_CENTER
                                                    : DT_LEFT;
    DrawText(canvas->Handle(), Caption(), r, DT_EXPANDTABS | DT_VCENTER | align);
}

// ---- TImage ------------------------------------------------------------------

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    // Changes made directly on the object that Picture() returns reach the control through this
    // handler too.
    picture_->OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() {
    // The picture is a member and outlives this body, so the handler is taken off first; otherwise
    // a late change notice would call into an image already being destroyed.
    picture_->OnChange = nullptr;
}

// A picture with no width or height leaves the bounds alone, so clearing it keeps the last size.
// Whether the image hides what lies behind it may change with each picture, hence the notice after
// the repaint.
void TImage::PictureChanged() {
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
    OpaquenessChanged();
}

void TImage::SetStretch(bool value) {
    if (stretch_ != value) {
        stretch_ = value;
        Invalidate();
        OpaquenessChanged();
    }
}
void TImage::SetCenter(bool value) {
    if (center_ != value) {
        center_ = value;
        Invalidate();
        OpaquenessChanged();
    }
}
// Goes through PictureChanged without comparing values: switching on fits the control to the
// present picture at once, switching off keeps the current size.
void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    PictureChanged();
}
void TImage::SetTransparent(bool value) {
    if (transparent_ != value) {
        transparent_ = value;
        Invalidate();
        OpaquenessChanged();
    }
}

bool TImage::PaintsBoundsOpaquely() const {
    // Asking a picture not decoded yet for its graphic would decode it.
    if (transparent_ || picture_->Deferred())
        return false;
    const TGraphic* g = picture_->Graphic();
    // Any alpha channel counts as see-through, even if its pixels all happen to be opaque.
    if (!g || g->Empty() || vcl::detail::ImageOf(*g).hasAlphaChannel())
        return false;
    // Centred or not, a picture covers the control when it is at least as
    // large.
    return stretch_ || (g->Width() >= Width() && g->Height() >= Height());
}

void TImage::Paint() {
    // The first paint decodes a deferred picture, which may then cover the
    // parent whole.
    if (picture_->Deferred() && Parent())
        Parent()->PictureDecodedInPaint();
    TGraphic* g = picture_->Graphic();
    if (!g || g->Empty())
        return;
    // Stretching wins over centring when both are set. A centred picture larger than the control
    // gets a negative origin: 205 wide in a control of 105 starts at (105 - 205) / 2 = -50, so
    // both sides are cut equally.
    if (stretch_)
        Canvas()->StretchDraw(ClientRect(), g);
    else if (center_)
        Canvas()->Draw((Width() - g->Width()) / 2, (Height() - g->Height()) / 2, g);
    else
        Canvas()->Draw(0, 0, g);
}

// ---- TPaintBox ---------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
}

// Font and brush colour are set anew before each OnPaint, so a handler starts from the control's
// current ones, whatever the last paint left behind.
void TPaintBox::Paint() {
    Canvas()->SetFont(*Font());
    Canvas()->Brush()->SetColor(Color());
    if (OnPaint)
        OnPaint(this);
}

// ---- TTimer ------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner), timer_(std::make_unique<vcl::detail::TimerData>()) {
    QObject::connect(timer_.get(), &QTimer::timeout,
                     [this] { vcl::detail::Guard(this, [this] { Timer(); }); });
    // With the defaults of enabled and 1000 ms the clock already runs once construction ends.
    UpdateTimer();
}

TTimer::~TTimer() {
    timer_->stop();
}

void TTimer::SetEnabled(bool value) {
    if (enabled_ != value) {
        enabled_ = value;
        UpdateTimer();
    }
}

void TTimer::SetInterval(unsigned value) {
    if (interval_ != value) {
        interval_ = value;
        UpdateTimer();
    }
}

// Stopping first makes a change begin a full new interval: going from 1000 to 500 ms after 400 ms
// gives the next tick 500 ms after the change. An interval of 0 stays stopped, whereas a QTimer
// started with 0 would fire on each pass of the event loop.
void TTimer::UpdateTimer() {
    timer_->stop();
    if (enabled_ && interval_ > 0)
        timer_->start(static_cast<int>(interval_));
}

void TTimer::Timer() {
    if (OnTimer)
        OnTimer(this);
}
