#pragma once
// The seven pages of the main window as plain pages: each has its name, its
// size and its skin background, and notes the page operations it receives,
// so the main window's switching, attaching and notifying can be followed.
// The pages' own contents replace these bodies.

#include "ui/PropertyPageFrameUnit.h"

#include <string>
#include <vector>

class TSortLv;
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

    // The operations received, oldest first ("Init", "Done", "Reset",
    // "Enter <from> <kind> <param>", "Leave <to> <kind> <param>",
    // "Attach <kind> <mode>", "Notify <code> <param>", "InitConnect").
    std::vector<std::string> Trace;
    // A page change to or from this page is refused while set.
    bool VetoEnter = false;
    bool VetoLeave = false;

    void InitPage() override;
    void DonePage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;
    void WndProc(TMessage& message) override;

protected:
    void Note(const std::string& line) { Trace.push_back(line); }
    // The operate mode whose engine the page keeps.
    virtual int PageMode() const { return 0; }

private:
    const char* section_;
    BackgroundOf background_;
};

class TFrameLinkInfo : public TPlaceholderPage {
public:
    explicit TFrameLinkInfo(TComponent* AOwner);
};

class TFrameSurvey : public TPlaceholderPage {
public:
    explicit TFrameSurvey(TComponent* AOwner);
    // The site list, focused when the page is entered (none yet).
    TSortLv* LvSite = nullptr;
};

class TFrameAdapter : public TPlaceholderPage {
public:
    explicit TFrameAdapter(TComponent* AOwner);
};

class TFrameProfile : public TPlaceholderPage {
public:
    explicit TFrameProfile(TComponent* AOwner);
    // The profile list, focused when the page is entered (none yet).
    TSortLv* LvProf = nullptr;
    // Connects the profile the settings choose.
    void InitConnect();
    // Stores the edited profile; true when it was saved (nothing to save yet).
    bool SaveProfile(int flags);
};

class TFrameAPInfo : public TPlaceholderPage {
public:
    explicit TFrameAPInfo(TComponent* AOwner);
    // Connects the AP profile.
    void InitConnect();

protected:
    int PageMode() const override { return 1; }
};

class TFrameAPCfg : public TPlaceholderPage {
public:
    explicit TFrameAPCfg(TComponent* AOwner);

protected:
    int PageMode() const override { return 1; }
};

class TFrameAPFilter : public TPlaceholderPage {
public:
    explicit TFrameAPFilter(TComponent* AOwner);

protected:
    int PageMode() const override { return 1; }
};
