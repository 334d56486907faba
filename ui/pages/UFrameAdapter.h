#pragma once
// The adapter page: transmit rate, preamble and power saving.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameAdapter : public TPlaceholderPage {
public:
    explicit TFrameAdapter(TComponent* AOwner);
};
