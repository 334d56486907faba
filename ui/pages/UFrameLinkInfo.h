#pragma once
// The link information page: the current link, its rates and its address.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameLinkInfo : public TPlaceholderPage {
public:
    explicit TFrameLinkInfo(TComponent* AOwner);
};
