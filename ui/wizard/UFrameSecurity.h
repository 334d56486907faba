#pragma once
// Wizard page: the security type.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameSecurity : public TPlaceholderPage {
public:
    explicit TFrameSecurity(TComponent* AOwner);
};
