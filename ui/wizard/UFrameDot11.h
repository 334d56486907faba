#pragma once
// Wizard page: 802.1x method, login and certificates.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameDot11 : public TPlaceholderPage {
public:
    explicit TFrameDot11(TComponent* AOwner);
};
