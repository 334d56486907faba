#pragma once
// Wizard page: the bands an infrastructure profile may use.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameWireless : public TPlaceholderPage {
public:
    explicit TFrameWireless(TComponent* AOwner);
};
