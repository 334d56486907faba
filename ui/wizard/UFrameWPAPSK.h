#pragma once
// Wizard page: WPA pre-shared key.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameWPAPSK : public TWizardPlaceholder {
public:
    explicit TFrameWPAPSK(TComponent* AOwner);
};
