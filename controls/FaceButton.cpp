// TFaceButton: face choice, focus marks, mouse-over tracking and shaping.

#include "controls/FaceButton.h"

TFaceButton::TFaceButton(TComponent* AOwner)
    : TColorButton(AOwner), faces_(std::make_unique<TBitmap>()),
      facesDown_(std::make_unique<TBitmap>()), facesOver_(std::make_unique<TBitmap>()),
      facesDisable_(std::make_unique<TBitmap>()) {}

TFaceButton::~TFaceButton() {
    faces_.reset();
    facesDown_.reset();
    facesOver_.reset();
    facesDisable_.reset();
}

void TFaceButton::SetFaces(TBitmap* value) {
    if (value == faces_.get())
        return;
    faces_->Assign(value);
    if (faces_->Empty()) {
        SetAutoShape(false);
        return;
    }
    DoShapeButton();
    DoRedrawButton();
}

void TFaceButton::SetFacesDown(TBitmap* value) {
    if (value == facesDown_.get())
        return;
    facesDown_->Assign(value);
    DoRedrawButton();
}

void TFaceButton::SetFacesOver(TBitmap* value) {
    if (value == facesOver_.get())
        return;
    facesOver_->Assign(value);
    DoRedrawButton();
}

void TFaceButton::SetFacesDisable(TBitmap* value) {
    if (value == facesDisable_.get())
        return;
    facesDisable_->Assign(value);
    DoRedrawButton();
}

void TFaceButton::SetNoFocusRect(bool value) {
    if (value == noFocusRect_)
        return;
    noFocusRect_ = value;
    // A shaped button cannot show corner marks: they would lie outside it.
    if (!value && autoShape_)
        SetAutoShape(false);
    else
        DoRedrawButton();
}

void TFaceButton::SetAutoShape(bool value) {
    if (value == autoShape_)
        return;
    autoShape_ = value && !faces_->Empty();
    DoShapeButton();
    if (autoShape_ && !noFocusRect_)
        SetNoFocusRect(true);
    else
        DoRedrawButton();
}

void TFaceButton::SetTransColor(TColor value) {
    if (value == transColor_)
        return;
    transColor_ = value;
    DoShapeButton();
    DoRedrawButton();
}

void TFaceButton::SetTransTolerance(std::int16_t value) {
    if (value == transTolerance_)
        return;
    transTolerance_ = value;
    DoShapeButton();
    DoRedrawButton();
}

void TFaceButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (autoShape_ && !faces_->Empty()) {
        AWidth = faces_->Width();
        AHeight = faces_->Height();
    }
    TColorButton::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TFaceButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        // Neither the class library's mouse-move handling nor the platform
        // button's own tracking sees the move.
        if (!mouseOver_) {
            mouseOver_ = true;
            DoRedrawButton();
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = Handle();
            TrackMouseEvent(&track);
        }
        return;
    case WM_MOUSELEAVE:
        mouseOver_ = false;
        DoRedrawButton();
        return;
    default:
        TColorButton::Dispatch(message);
        return;
    }
}

void TFaceButton::DoRedrawButton() {
    if (Parent())
        Invalidate();
}

std::unique_ptr<TDibSection> TFaceButton::DoCreateDIBSection() {
    if (faces_->Empty())
        return nullptr;
    return TDibSection::FromBitmap(*faces_);
}

void TFaceButton::DoShapeButton() {
    if (!autoShape_ || faces_->Empty()) {
        SetWindowRgn(Handle(), nullptr, FALSE);
        return;
    }
    SetBounds(Left(), Top(), faces_->Width(), faces_->Height());
    std::unique_ptr<TDibSection> dib = DoCreateDIBSection();
    if (!dib)
        throw EInvalidGraphicOperation("Failed to create DIB section.");
    // A system colour is resolved now; a later change of it leaves the shape.
    HRGN region = CreateRegionFromDIB(dib.get(), ColorToRGB(transColor_), transTolerance_ & 0xFF);
    dib.reset();
    if (!region)
        throw EInvalidGraphicOperation("Failed to create region.");
    if (!SetWindowRgn(Handle(), region, FALSE)) {
        DeleteObject(region);
        throw EInvalidGraphicOperation("Failed to set window region.");
    }
}

void TFaceButton::ChooseOverFace(TBitmap& work) {
    if (mouseOver_ && !facesOver_->Empty())
        work.Assign(facesOver_.get());
    else
        work.Assign(faces_.get());
}

void TFaceButton::DoDrawButtonFace(TOwnerDrawState state) {
    TBitmap work;
    if (DrawnDisabled(state))
        work.Assign(facesDisable_.get());
    else if (state & odSelected)
        work.Assign(facesDown_.get());
    else
        ChooseOverFace(work);
    if (work.Empty())
        work.Assign(faces_.get());
    if (work.Empty()) {
        TColorButton::DoDrawButtonFace(state);
        return;
    }
    // Nearest-pixel stretching of a copy: the stored faces stay untouched.
    GetCanvas()->StretchDraw(Rect(0, 0, ClientWidth(), ClientHeight()), &work);
    if (!noFocusRect_ && (state & (odFocused | odDefault)))
        DrawFocusMarks();
}

// Eight strokes of six pixels at the corners, in the pen the canvas holds
// (black at first, later the last colour the plain face chose).
void TFaceButton::DrawFocusMarks() {
    TCanvas* c = GetCanvas();
    const int l = 0, t = 0, r = ClientWidth(), b = ClientHeight();
    auto stroke = [c](int x0, int y0, int x1, int y1) {
        c->MoveTo(x0, y0);
        c->LineTo(x1, y1);
    };
    stroke(l, t, l + 6, t);
    stroke(l, t, l, t + 6);
    stroke(r - 1, t, r - 7, t);
    stroke(r - 1, t, r - 1, t + 6);
    stroke(l, b - 1, l, b - 7);
    stroke(l, b - 1, l + 6, b - 1);
    stroke(r - 1, b - 1, r - 7, b - 1);
    stroke(r - 1, b - 1, r - 1, b - 7);
}

void TFaceButton::DoDrawButtonText(TOwnerDrawState state) {
    // The dotted focus rectangle is drawn only where the plain face shows,
    // or the normal face stands in for an empty pressed face.
    bool pictured;
    if (DrawnDisabled(state))
        pictured = !faces_->Empty();
    else if (state & odSelected)
        pictured = !facesDown_->Empty();
    else
        pictured = !faces_->Empty();
    if (pictured)
        state &= ~odFocused;
    TColorButton::DoDrawButtonText(state);
}
