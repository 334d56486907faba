#pragma once
// Wizard page: the end, activate now or later.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameActive : public TPlaceholderPage {
public:
    explicit TFrameActive(TComponent* AOwner);
};
