#pragma once
// The two utility routines that work on windows and controls.

#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

// Brings the window to the foreground, also while the utility is not the
// active program; nothing when it already is the foreground window.
void ForceForegroundWindow(HWND window);

// Selects the first item whose stored value (not its text) equals value and
// answers true; without a match the selection stays and the answer is false.
bool ComboSelectByData(TComboBox* combo, int value);
