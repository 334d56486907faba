#pragma once
// A page that paints a full-size skin picture, and what every page does to
// take an engine and to reach the main window and the user.

#include "ui/PropertyPageFrameUnit.h"

class CNICAdapter;

class TSkinnedPage : public TPropertyPageFrame {
public:
    static constexpr int PageWidth = 595;
    static constexpr int PageHeight = 317;

    // 595 x 317 with the background image at 0, 0, lowest on the page.
    explicit TSkinnedPage(TComponent* AOwner);
    TImage* ImgBG = nullptr;
    // The background covers the page: nothing to erase.
    void WndProc(TMessage& message) override;

    // While the window that holds the page is hidden, a status notice still
    // does the page's work but sets none of its texts, which nothing would
    // show. Released, the page at once shows what the notices held meanwhile
    // would have left on it.
    void HoldStatusDisplay(bool hold);
    bool StatusDisplayHeld() const { return statusDisplayHeld_; }

protected:
    // Brings the texts up to date with the notices held (for a page that
    // shows statuses).
    virtual void ShowHeldStatus() {}
    // The engine member of a page that works in one operate mode only: kept
    // on an attach in that mode (true), reset page and forgotten on detach.
    bool HoldStationEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind, int operateMode);
    bool HoldAPEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind, int operateMode);

private:
    bool HoldEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind, bool keep);
    bool statusDisplayHeld_ = false;
};

// An attach call a station page keeps the engine of: attach, with an
// engine, in station mode.
bool IsStationAttach(const CNICAdapter* adapter, int kind, int operateMode);
// The same for an AP page: attach, with an engine, in AP mode.
bool IsAPAttach(const CNICAdapter* adapter, int kind, int operateMode);

// NotifyMsg handled at once by the application's main form; 0 without one.
LRESULT SendToMainForm(int code, int param);
// NotifyMsg queued for the form that holds control.
void PostToParentForm(TControl* control, int code, int param);
// A message of section "Message" (defaultText when absent) shown with the
// program's message box.
int ShowPageMessage(TControl* owner, const char* key, const char* defaultText, int type);
