// TColorButton: the owner-drawn plain face, caption and glyph.

#include "controls/ColorButton.h"

namespace {

// The canvas is bound to the draw request's context for exactly the length
// of one draw, also when a drawing step raises.
class CanvasBinding {
public:
    // Binding does not nest: the destructor clears the handle and does not restore one that was
    // set before.
    CanvasBinding(TCanvas* canvas, HDC dc) : canvas_(canvas) { canvas_->SetHandle(dc); }
    ~CanvasBinding() { canvas_->SetHandle(nullptr); }
    CanvasBinding(const CanvasBinding&) = delete;
    CanvasBinding& operator=(const CanvasBinding&) = delete;

private:
    TCanvas* canvas_;
};

constexpr UINT kCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr int kGlyphGap = 6;
constexpr int kFocusInset = 4;

} // namespace

TColorButton::TColorButton(TComponent* AOwner)
    : TButton(AOwner), canvas_(std::make_unique<TCanvas>()) {
    // Every control starts on the window colour; the forms choose the face.
    SetColor(clWindow);
    SetOwnerDraw(true);
}

TColorButton::~TColorButton() = default;

void TColorButton::SetColorLo(TColor value) {
    if (value == colorLo_)
        return;
    colorLo_ = value;
    Invalidate();
}

void TColorButton::SetColorHi(TColor value) {
    if (value == colorHi_)
        return;
    colorHi_ = value;
    Invalidate();
}

void TColorButton::SetGlyphIndex(int value) {
    if (value == glyphIndex_)
        return;
    glyphIndex_ = value;
    Invalidate();
}

// Only the pointer is compared and stored, so changing the images inside the same list causes no
// repaint here.
void TColorButton::SetGlyphs(TImageList* value) {
    if (value == glyphs_)
        return;
    glyphs_ = value;
    Invalidate();
}

// The platform button stays owner-drawn: only the look follows.
void TColorButton::SetButtonStyle(bool ADefault) {
    if (ADefault == defaultStyle_)
        return;
    // The flag is kept here and not passed to TButton; the plain face reads it to decide on the
    // outline.
    defaultStyle_ = ADefault;
    Invalidate();
}

void TColorButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // The face covers the whole button.
        message.Result = 1;
        return;
    case WM_LBUTTONDBLCLK:
        // A quick second click is a second press, never a double click.
        SendMessage(Handle(), WM_LBUTTONDOWN, message.WParam, message.LParam);
        return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        // The base class handles the change first, so the repaint that follows works with the new
        // state or font.
        TButton::Dispatch(message);
        Invalidate();
        return;
    case CN_DRAWITEM:
        CNDrawItem(message);
        return;
    default:
        TButton::Dispatch(message);
        return;
    }
}

void TColorButton::CNDrawItem(TMessage& message) {
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    if (!dis)
        return;
    {
        // The device context belongs to the draw request, so the inner block unbinds the canvas
        // before the message is answered.
        CanvasBinding binding(canvas_.get(), dis->hDC);
        // Just focus, pressed and disabled are carried over from the request. The default look of
        // the plain face comes from defaultStyle_ instead.
        TOwnerDrawState state = 0;
        if (dis->itemState & ODS_FOCUS)
            state |= odFocused;
        if (dis->itemState & ODS_SELECTED)
            state |= odSelected;
        if (dis->itemState & ODS_DISABLED)
            state |= odDisabled;
        // The face comes first because it fills the whole client area and would cover the glyph
        // and the caption.
        DoDrawButtonFace(state);
        DoDrawButtonGlyph(state);
        DoDrawButtonText(state);
    }
    message.Result = 1;
}

void TColorButton::DoDrawButtonFace(TOwnerDrawState state) {
    TCanvas* canvas = canvas_.get();
    TRect f = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    // The outline takes one pixel on each side, and f shrinks by that pixel so that the face drawn
    // next leaves it standing.
    if (defaultStyle_ || (state & odFocused)) {
        canvas->Pen()->SetColor(clWindowFrame);
        canvas->Rectangle(f);
        f.Inflate(-1, -1);
    }
    // A pressed face is flat: one rectangle filled with the control's colour and edged in
    // colorLo_, without the 3-D frame.
    if (state & odSelected) {
        canvas->Pen()->SetColor(colorLo_);
        canvas->Rectangle(f);
        return;
    }
    canvas->FillRect(f);
    // Frame3D also shrinks f by the frame width. For an unfocused 75 by 25 button f becomes (1, 1,
    // 74, 24), so the shadow below runs along y 23 and x 73, just inside the dark frame edge.
    Frame3D(canvas, f, colorHi_, clWindowFrame, 1);
    // The shadow starts at the constant x 1, inside the outline of a
    // focused button as well.
    canvas->Pen()->SetColor(colorLo_);
    canvas->Polyline({{1, f.bottom - 1}, {f.right - 1, f.bottom - 1}, {f.right - 1, f.top - 1}});
}

// Expects the face to be drawn already, as the text background is transparent. With an empty
// caption it returns early, so no focus rectangle appears either.
void TColorButton::DoDrawButtonText(TOwnerDrawState state) {
    const AnsiString caption = Caption();
    if (caption.IsEmpty())
        return;
    TCanvas* canvas = canvas_.get();
    canvas->SetFont(*Font());
    SetBkMode(canvas->Handle(), TRANSPARENT);
    TRect r = Rect(0, 0, Width(), Height());
    // The caption is centred in what remains to the right of this margin, which moves it right by
    // half the margin. The test matches the one in DoDrawButtonGlyph, so room is kept just when a
    // glyph is wanted.
    if (glyphs_ && glyphIndex_ >= 0)
        r.left += glyphs_->Width() + kGlyphGap;
    if (state & odSelected)
        r.Offset(1, 1);
    // The embossed look is two passes: colorHi_ one pixel right and down, then colorLo_ on top at
    // the normal place. The colours are set on the canvas font, after the control's font was
    // assigned to it above.
    if (DrawnDisabled(state)) {
        r.Offset(1, 1);
        canvas->Font()->SetColor(colorHi_);
        DrawText(canvas->Handle(), caption, r, kCaptionFlags);
        r.Offset(-1, -1);
        canvas->Font()->SetColor(colorLo_);
    }
    DrawText(canvas->Handle(), caption, r, kCaptionFlags);
    if (state & odFocused) {
        TRect focus = ClientRect();
        focus.Inflate(-kFocusInset, -kFocusInset);
        canvas->DrawFocusRect(focus);
    }
}

void TColorButton::DoDrawButtonGlyph(TOwnerDrawState state) {
    if (!glyphs_ || glyphIndex_ < 0)
        return;
    TCanvas* canvas = canvas_.get();
    canvas->SetFont(*Font());
    // The font must be set before measuring, or the width would belong to whatever font the canvas
    // held last.
    const int tw = canvas->TextWidth(Caption()) + 2;
    const int gw = glyphs_->Width();
    const int gh = glyphs_->Height();
    // Glyph and caption are centred as one group. With width 100, caption 38 and glyph 16, tw is
    // 40 and x is 22, so the glyph ends at 38; DoDrawButtonText centres the caption between 22 and
    // 100, starting it at 42.
    int x = static_cast<int>((Width() - tw - gw) * 0.5);
    int y = static_cast<int>((Height() - gh + 2) * 0.5);
    if (state & odSelected) {
        ++x;
        ++y;
    }
    if (DrawnDisabled(state))
        DrawDisabledGlyph(canvas, {x, y}, glyphs_, colorHi_, colorLo_, glyphIndex_);
    else
        glyphs_->Draw(canvas, x, y, glyphIndex_, true);
}

void TColorButton::DrawDisabledGlyph(TCanvas* canvas, TPoint at, TImageList* images, TColor upper,
                                     TColor lower, int index) {
    const int gw = images->Width();
    const int gh = images->Height();
    // The mask reduces the glyph to its outline, so its own colours do not matter and any two
    // colours can emboss it.
    TBitmap mono;
    mono.SetMonochrome(true);
    mono.SetSize(gw, gh);
    BitBlt(mono.Canvas()->Handle(), 0, 0, gw, gh, nullptr, 0, 0, WHITENESS);
    // Drawn pixels turn black in the monochrome bitmap, the rest stays white.
    images->Draw(mono.Canvas(), 0, 0, index, true);
    mono.FlushCanvas();

    canvas->Brush()->SetColor(upper);
    HDC dc = canvas->Handle();
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    // Blitting the mask to a colour context turns its black pixels into the text colour, white,
    // and its white ones into the background colour, black. The raster operation puts the brush
    // colour where the source is white and keeps the destination where it is black, so only the
    // glyph's shape is painted.
    BitBlt(dc, at.x + 1, at.y + 1, gw, gh, mono.Canvas()->Handle(), 0, 0, ROP_DSPDxax);

    canvas->Brush()->SetColor(lower);
    // The handle is fetched again after the brush change, and the background colour is set after
    // that. This pass comes second so that the lower colour covers the overlap.
    dc = canvas->Handle();
    SetBkColor(dc, RGB(0, 0, 0));
    BitBlt(dc, at.x, at.y, gw, gh, mono.Canvas()->Handle(), 0, 0, ROP_DSPDxax);
}
