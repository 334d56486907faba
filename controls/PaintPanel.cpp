// TPaintPanel.

#include "controls/PaintPanel.h"

// Runs either the handler or the inherited painting, never both.
void TPaintPanel::Paint() {
    if (OnPaint) {
        OnPaint(this);
        return;
    }
    TPanel::Paint();
}
