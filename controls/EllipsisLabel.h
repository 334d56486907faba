#pragma once
// A label that can shorten a text that does not fit with three periods: at
// the end, at a word or inside a path. The flags apply to every text
// drawing of the label, measuring included.

#include "vcl/StdCtrls.h"

class TEllipsisLabel : public TLabel {
public:
    explicit TEllipsisLabel(TComponent* AOwner) : TLabel(AOwner) {}

    bool EllipsisEnd() const { return ellipsisEnd_; }
    virtual void SetEllipsisEnd(bool value);
    bool EllipsisWord() const { return ellipsisWord_; }
    virtual void SetEllipsisWord(bool value);
    bool EllipsisPath() const { return ellipsisPath_; }
    virtual void SetEllipsisPath(bool value);

    void DoDrawText(TRect& rect, UINT flags) override;

private:
    bool ellipsisEnd_ = false;
    bool ellipsisWord_ = false;
    bool ellipsisPath_ = false;
};
