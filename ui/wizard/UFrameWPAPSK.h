#pragma once
// Wizard page: WPA pre-shared key.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameWPAPSK : public TPlaceholderPage {
public:
    explicit TFrameWPAPSK(TComponent* AOwner);
};
