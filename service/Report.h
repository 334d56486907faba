#pragma once
// The launcher's lines on standard error, where a user who started it by hand
// reads why it did nothing.

#include "vcl/AnsiString.h"

// Writes "Pelvar: " and text as one line. The text names files and launchers
// from the settings and the environment, whose control characters are shown
// as the debug log shows them.
void ReportOnStderr(const AnsiString& text);
