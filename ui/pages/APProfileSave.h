#pragma once
// The last steps of Save on the AP configuration and MAC filter pages: the
// AP profile is stored under its own name (added when no AP profile of that
// name is stored yet), becomes the AP profile in use, is applied unless the
// system's wireless service manages the adapter, and the window that holds
// the page shows the AP information page. A store that fails says so and
// changes nothing: neither the AP profile in use nor the adapter.

#include "core/UNICAdapter.h"
#include "vcl/Controls.h"

// True when the profile was stored; false after the message box.
bool SaveAPProfile(TControl* page, CNICAdapter& adapter, const WLProfile& profile);

// Posts NotifyMsg with code and param to the form that holds page (the
// application's main form when the page is on none).
void NotifyHoldingForm(TControl* page, int code, int param);
