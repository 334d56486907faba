#pragma once
// Wizard page: band and channel of an ad-hoc network.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameWlMode : public TPlaceholderPage {
public:
    explicit TFrameWlMode(TComponent* AOwner);
};
