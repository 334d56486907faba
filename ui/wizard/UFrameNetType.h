#pragma once
// Wizard page: profile name, SSID and network type.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameNetType : public TWizardPlaceholder {
public:
    explicit TFrameNetType(TComponent* AOwner);
    // The name the edited profile had, allowed again by the duplicate-name check.
    AnsiString EntryName;
};
