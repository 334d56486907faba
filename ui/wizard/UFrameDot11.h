#pragma once
// Wizard page: 802.1x method, login and certificates.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameDot11 : public TWizardPlaceholder {
public:
    explicit TFrameDot11(TComponent* AOwner);
};
