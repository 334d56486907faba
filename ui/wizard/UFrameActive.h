#pragma once
// Wizard page: the end, activate now or later.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameActive : public TWizardPlaceholder {
public:
    explicit TFrameActive(TComponent* AOwner);
};
