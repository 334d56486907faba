#pragma once
// The profile wizard: its pages, the way forward and back, Save and activation.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameProfSet : public TPlaceholderPage {
public:
    explicit TFrameProfSet(TComponent* AOwner);
    // The name the edited profile had when the wizard started.
    AnsiString EntryName;
};
