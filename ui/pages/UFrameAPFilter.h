#pragma once
// The AP MAC filter page: which stations the access point lets in.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameAPFilter : public TPlaceholderPage {
public:
    explicit TFrameAPFilter(TComponent* AOwner);

protected:
    int PageMode() const override { return 1; }
};
