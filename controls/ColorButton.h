#pragma once
// A push button that paints itself: a face in its own colours with a 3-D
// frame, an optional glyph from an image list and an embossed look while
// disabled. It keeps the platform button's focus, keyboard and click
// behaviour; the bitmap buttons build on its drawing order and plain face.

#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

#include <memory>

// The owner-draw flags the drawing operations receive (bit positions as the
// class library numbers them).
using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 1u << 0;
constexpr TOwnerDrawState odGrayed = 1u << 1;
constexpr TOwnerDrawState odDisabled = 1u << 2;
constexpr TOwnerDrawState odChecked = 1u << 3;
constexpr TOwnerDrawState odFocused = 1u << 4;
constexpr TOwnerDrawState odDefault = 1u << 5;

class TColorButton : public TButton {
public:
    explicit TColorButton(TComponent* AOwner);
    ~TColorButton() override;

    // Color (the brush that fills the face) is the control's colour; its
    // writer already compares and repaints.
    TColor ColorLo() const { return colorLo_; }
    void SetColorLo(TColor value);
    TColor ColorHi() const { return colorHi_; }
    void SetColorHi(TColor value);
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int value);
    // The button keeps a reference only: the list must outlive its use.
    TImageList* Glyphs() const { return glyphs_; }
    void SetGlyphs(TImageList* value);

    TCanvas* GetCanvas() { return canvas_.get(); }
    // Shown as the active default button of its window.
    bool DefaultStyle() const { return defaultStyle_; }
    void SetButtonStyle(bool ADefault) override;

    void Dispatch(TMessage& message) override;

    // Draws the glyph embossed: in `upper` one pixel right and down, then in
    // `lower` at (x, y).
    static void DrawDisabledGlyph(TCanvas* canvas, TPoint at, TImageList* images, TColor upper,
                                  TColor lower, int index);

protected:
    virtual void DoDrawButtonFace(TOwnerDrawState state);
    virtual void DoDrawButtonText(TOwnerDrawState state);
    virtual void DoDrawButtonGlyph(TOwnerDrawState state);
    bool DrawnDisabled(TOwnerDrawState state) const {
        return !Enabled() || (state & odDisabled) != 0;
    }

private:
    void CNDrawItem(TMessage& message);

    TColor colorLo_ = clBtnShadow;
    TColor colorHi_ = clBtnHighlight;
    std::unique_ptr<TCanvas> canvas_;
    bool defaultStyle_ = false;
    int glyphIndex_ = 0;
    TImageList* glyphs_ = nullptr;
};
