// TEllipsisLabel.

#include "controls/EllipsisLabel.h"

// Turns three independent switches into DrawText flags, added to those the caller passes before
// the inherited drawing runs. Each setter stores its value and refreshes, even when nothing
// changed.
void TEllipsisLabel::SetEllipsisEnd(bool value) {
    ellipsisEnd_ = value;
    Refresh();
}

void TEllipsisLabel::SetEllipsisWord(bool value) {
    ellipsisWord_ = value;
    Refresh();
}

void TEllipsisLabel::SetEllipsisPath(bool value) {
    ellipsisPath_ = value;
    Refresh();
}

void TEllipsisLabel::DoDrawText(TRect& rect, UINT flags) {
    if (ellipsisEnd_)
        flags |= DT_END_ELLIPSIS;
    if (ellipsisWord_)
        flags |= DT_WORD_ELLIPSIS;
    if (ellipsisPath_)
        flags |= DT_PATH_ELLIPSIS;
    TLabel::DoDrawText(rect, flags);
}
