#pragma once
// Wizard page: WEP keys.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameWEP : public TPlaceholderPage {
public:
    explicit TFrameWEP(TComponent* AOwner);
};
