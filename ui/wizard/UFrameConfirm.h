#pragma once
// Wizard page: the summary, with Save.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameConfirm : public TPlaceholderPage {
public:
    explicit TFrameConfirm(TComponent* AOwner);
};
