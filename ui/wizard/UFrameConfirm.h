#pragma once
// Wizard page: the summary, with Save.
// For now a plain wizard page with its background and buttons.

#include "ui/wizard/WizardPlaceholder.h"

class TFrameConfirm : public TWizardPlaceholder {
public:
    explicit TFrameConfirm(TComponent* AOwner);
};
