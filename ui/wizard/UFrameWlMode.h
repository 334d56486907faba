#pragma once
// Wizard page: band and channel of an ad-hoc network.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameWlMode : public TWizardPlaceholder {
public:
    explicit TFrameWlMode(TComponent* AOwner);
};
