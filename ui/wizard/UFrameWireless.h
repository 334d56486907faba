#pragma once
// Wizard page: the bands an infrastructure profile may use.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameWireless : public TWizardPlaceholder {
public:
    explicit TFrameWireless(TComponent* AOwner);
};
