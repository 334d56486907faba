#pragma once
// The profile list page: the stored profiles, and the wizard that edits them.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TSortLv;

class TFrameProfile : public TPlaceholderPage {
public:
    explicit TFrameProfile(TComponent* AOwner);
    // The profile list, focused when the page is entered.
    TSortLv* LvProf = nullptr;
    // Connects the profile the settings choose.
    void InitConnect();
    // Stores the edited profile; true when it was saved.
    bool SaveProfile(int flags);
};
