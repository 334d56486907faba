#pragma once
// A plain page: its name, its size and its skin background, and the engine
// it holds in its own operate mode. Pages whose contents are not built yet
// derive from it.

#include "ui/PropertyPageFrameUnit.h"

class CNICAdapter;

class TPlaceholderPage : public TPropertyPageFrame {
public:
    // 595 x 317, hidden; Name is set by the owner.
    // The skin picture a page paints, read when the page is initialised.
    using BackgroundOf = TImage* (*)();
    TPlaceholderPage(TComponent* AOwner, const char* section, BackgroundOf background);

    TImage* ImgBG = nullptr;
    // The engine the page holds (only in its own operate mode).
    CNICAdapter* Adapter = nullptr;

    void InitPage() override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void WndProc(TMessage& message) override;

protected:
    // The operate mode whose engine the page keeps.
    virtual int PageMode() const { return 0; }

private:
    const char* section_;
    BackgroundOf background_;
};
