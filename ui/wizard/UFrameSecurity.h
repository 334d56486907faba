#pragma once
// Wizard page: the security type.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameSecurity : public TWizardPlaceholder {
public:
    explicit TFrameSecurity(TComponent* AOwner);
};
