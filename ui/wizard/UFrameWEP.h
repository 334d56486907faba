#pragma once
// Wizard page: WEP keys.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameWEP : public TWizardPlaceholder {
public:
    explicit TFrameWEP(TComponent* AOwner);
};
