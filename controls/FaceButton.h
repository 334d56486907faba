#pragma once
// What the two skinned bitmap buttons share: four faces (normal, pressed,
// mouse-over, disabled), mouse-over tracking, corner focus marks, and the
// window shaped from the normal face where AutoShape is on. The two buttons
// differ only in how the mouse-over face is laid on the working picture.

#include "controls/ColorButton.h"
#include "controls/RegionBuilder.h"

#include <cstdint>
#include <memory>

class TFaceButton : public TColorButton {
public:
    ~TFaceButton() override;

    // Reading gives the owned picture; writing copies the given one (the
    // caller keeps its own). Writing the owned picture itself does nothing.
    TBitmap* Faces() const { return faces_.get(); }
    void SetFaces(TBitmap* value);
    TBitmap* FacesDown() const { return facesDown_.get(); }
    void SetFacesDown(TBitmap* value);
    TBitmap* FacesOver() const { return facesOver_.get(); }
    void SetFacesOver(TBitmap* value);
    TBitmap* FacesDisable() const { return facesDisable_.get(); }
    void SetFacesDisable(TBitmap* value);

    bool NoFocusRect() const { return noFocusRect_; }
    void SetNoFocusRect(bool value);
    // The window takes the outline of Faces and its size.
    bool AutoShape() const { return autoShape_; }
    void SetAutoShape(bool value);
    TColor TransColor() const { return transColor_; }
    void SetTransColor(TColor value);
    // Only the low 8 bits count (0 to 255).
    std::int16_t TransTolerance() const { return transTolerance_; }
    void SetTransTolerance(std::int16_t value);

    bool MouseOver() const { return mouseOver_; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Dispatch(TMessage& message) override;

protected:
    explicit TFaceButton(TComponent* AOwner);

    void DoDrawButtonFace(TOwnerDrawState state) override;
    void DoDrawButtonText(TOwnerDrawState state) override;
    virtual void DoShapeButton();
    // A 24-bit copy of Faces; the caller owns it.
    virtual std::unique_ptr<TDibSection> DoCreateDIBSection();
    // Repaints the parent's area under the button, the button included, so
    // the background shows correctly around a shaped button.
    virtual void DoRedrawButton();
    // Puts the mouse-over face into the empty working picture (nothing when
    // there is none to show); the plain choice takes FacesOver as it is.
    virtual void ChooseOverFace(TBitmap& work);

private:
    void DrawFocusMarks();

    std::unique_ptr<TBitmap> faces_;
    std::unique_ptr<TBitmap> facesDown_;
    std::unique_ptr<TBitmap> facesOver_;
    std::unique_ptr<TBitmap> facesDisable_;
    bool noFocusRect_ = false;
    bool autoShape_ = false;
    TColor transColor_ = 0xFF00FF;
    std::int16_t transTolerance_ = 0;
    bool mouseOver_ = false;
};
