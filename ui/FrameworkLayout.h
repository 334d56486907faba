#pragma once
// Layout steps shared by the forms and the pages: the measured width of a
// label's caption and the mark picture placed beside a control.

#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

// The width DrawText gives the label's caption with the label's font,
// alignment, word wrapping and prefix handling, measured from its bounds.
int MeasureCaptionWidth(TCustomLabel* label);

// A copy of source's picture in a new image owned by and placed on host,
// 6 pixels left of control and centred on its height, visible as the
// control's own flag says; null (and nothing created) when an argument is
// null. The control is expected to sit directly on host.
TImage* PlaceMarkImage(TWinControl* host, TControl* control, TImage* source);
