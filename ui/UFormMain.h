#pragma once
// The main window: the seven pages behind their tabs, the station or AP
// tabs by operate mode, the hub of every notification, the life cycle of the
// adapter engine (created when the detection reports a device, released when
// it goes), and the tray icon with its menu, the Open and Close commands,
// help and about.

#include "controls/EllipsisLabel.h"
#include "controls/TrifaceBtn.h"
#include "controls/TrifaceLabel.h"
#include "core/NotifySink.h"
#include "core/UThrdDetect.h"
#include "core/Udefine.h"
#include "ui/DeferredPage.h"
#include "ui/UFormBase.h"
#include "ui/pages/UFrameAPCfg.h"
#include "ui/pages/UFrameAPFilter.h"
#include "ui/pages/UFrameAPInfo.h"
#include "ui/pages/UFrameAdapter.h"
#include "ui/pages/UFrameLinkInfo.h"
#include "ui/pages/UFrameProfile.h"
#include "ui/pages/UFrameSurvey.h"
#include "vcl/Menus.h"
#include "vcl/TrayIcon.h"

#include <functional>
#include <memory>
#include <string>

class CNICAdapter;

// Tray icon pictures by index in the tray image list.
enum TrayIconIndex : int {
    tiNotConnected = 0,
    tiConnected = 1,
    tiAPMode = 2,
};

// What the window creates and reaches outside itself; the defaults are the
// program's own objects (tests hand in fakes).
struct FormMainSeams {
    // The engine of an attached device.
    std::function<std::unique_ptr<CNICAdapter>(INotifySink* owner, const TDevInfo& device,
                                               StartFlags flags)>
        MakeAdapter;
    // The device detection thread.
    std::function<std::unique_ptr<CThrdDetect>(INotifySink* owner)> MakeDetect;
    // Copies of the detected devices (default: those of ThrdDetect).
    std::function<void(TDevInfoList& out)> GetDevList;
    // Opens a checked local HTML file; false when it could not be handed on.
    std::function<bool(const AnsiString& path)> OpenHelpFile;
    // Sees every operation the window makes on a page, just before the page
    // does: "Init", "Done", "Enter <from> <kind> <param>", "Leave <to> <kind>
    // <param>", "Attach <kind> <mode>", "Notify <code> <param>",
    // "InitConnect", "Save <flags>" ("-" names no page). A false answer
    // refuses an Enter or a Leave as the page itself could.
    std::function<bool(TPropertyPageFrame* page, const std::string& operation)> WatchPage;
};

class TFormMain : public TFormBase {
public:
    // Builds the controls in component order and runs FormCreate.
    explicit TFormMain(TComponent* AOwner, FormMainSeams seams = {});
    ~TFormMain() override;

    // Page area.
    TPaintBox* PBoxBG = nullptr;
    TImage* ImgBG = nullptr;
    TTrifaceLabel* LbLinkInfo = nullptr;
    TTrifaceLabel* LbSiteSurvey = nullptr;
    TTrifaceLabel* LbProfile = nullptr;
    TTrifaceLabel* LbAdapter = nullptr;
    TTrifaceLabel* LbAPInfo = nullptr;
    TTrifaceLabel* LbAPCfg = nullptr;
    TTrifaceLabel* LbAPFilter = nullptr;
    TTrifaceBtn* BtnSoftAP = nullptr;
    TEllipsisLabel* LbSoftAP = nullptr;
    TTrifaceBtn* BtnStation = nullptr;
    TEllipsisLabel* LbStation = nullptr;
    // The page the window opens on is made with it; the others once it is
    // up (or sooner, when anything reaches one of them first).
    TFrameLinkInfo* FrameLinkInfo1 = nullptr;
    TDeferredPage<TFrameAdapter> FrameAdapter1{[this] { MakeHiddenPages(); }};
    TDeferredPage<TFrameAPCfg> FrameAPCfg1{[this] { MakeHiddenPages(); }};
    TDeferredPage<TFrameAPFilter> FrameAPFilter1{[this] { MakeHiddenPages(); }};
    TDeferredPage<TFrameAPInfo> FrameAPInfo1{[this] { MakeHiddenPages(); }};
    TDeferredPage<TFrameSurvey> FrameSurvey1{[this] { MakeHiddenPages(); }};
    TDeferredPage<TFrameProfile> FrameProfile1{[this] { MakeHiddenPages(); }};
    // Commands and decorations.
    TTrifaceBtn* BtnHelp = nullptr;
    TTrifaceBtn* BtnAbout = nullptr;
    TEllipsisLabel* LbCopyright = nullptr;
    TTrayIcon* TrayIconMain = nullptr;
    TPopupMenu* PMTrayIcon = nullptr;
    TMenuItem* MenuItWZC = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* MenuItOpen = nullptr;
    TMenuItem* MenuItClose = nullptr;

    ::StartFlags StartFlags = 0;
    int OperateMode = -1;
    TTrifaceLabel* CurrentTab = nullptr;
    TPropertyPageFrame* CurrentPage = nullptr;
    TImage* PageBackground = nullptr; // belongs to the skin form
    bool ClosingFlag = false;
    bool DetachingFlag = false;
    std::unique_ptr<TDevInfo> SelectedDevice;
    std::unique_ptr<CNICAdapter> Adapter;

    // Page switching and mode.
    void FormCreate(TObject* Sender);
    void Startup(int startFlags);
    void SetOperateMode(int mode);
    void SelectPage(TTrifaceLabel* tab, int param);
    void ShowPage(int pageId);
    void AttachPages(CNICAdapter* engine, int kind, int mode);
    void NotifyPages(CNICAdapter* engine, int code, int param);
    // The seven pages in component order. Asking for any of them makes the
    // pages not made yet, so a walk over the pages never meets a missing
    // one.
    TPropertyPageFrame* Page(int index);
    static constexpr int PageCount = 7;
    // Whether the pages after the link page have been made and started.
    bool HiddenPagesMade() const { return hiddenPagesMade_; }

    // Notifications.
    void WndProc(TMessage& message) override;
    // Holds a posted message that came before the window's first frame and
    // posts it again once the frame is on the screen; false when not held.
    bool HeldForFirstFrame(TMessage& message);
    void AdapterEvent(int code, int param);
    void ZeroConfigChanged(bool on);
    LRESULT SaveProfileRequest(LPARAM flags);
    void LoadAPProfile(WLProfile* target);

    // Device life cycle.
    void DeviceEvent(int kind);
    void AttachDevice(const TDevInfo* device);
    void DetachDevice();
    void ReleaseDevice();
    // The process is ending without its message loop (the display went
    // away): the engine and then the detection thread are stopped, in the
    // order of a normal close, and no control is touched.
    void Abandon();

    // Handlers.
    void LbLinkInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BtnSoftAPClick(TObject* Sender);
    void PBoxBGPaint(TObject* Sender);

    // Skin, texts and the tray icon.
    void ApplySkin();
    void LoadTexts();
    void SetTrayPicture(int index);
    void UpdateTrayIcon();
    void TrayIconMainClick(TObject* Sender);
    void TrayIconMainMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y);
    void TrayIconMainMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrepareTrayMenu();
    void MenuItOpenClick(TObject* Sender);
    void MenuItCloseClick(TObject* Sender);
    void MenuItWZCClick(TObject* Sender);
    bool AskHandOver();
    void FormClose(TObject* Sender, TCloseAction& Action);
    void BtnHelpClick(TObject* Sender);
    void BtnAboutClick(TObject* Sender);

    // The page shown for a tab and its window background (null for a tab
    // outside the table).
    TPropertyPageFrame* PageOfTab(TTrifaceLabel* tab) const;
    TImage* BackgroundOfTab(TTrifaceLabel* tab) const;

    // True while the hand-over question is on screen.
    static bool HandOverAsking;

private:
    // Turns the engine's and the detection's calls into NotifyMsg for the
    // window.
    class Sink : public INotifySink {
    public:
        explicit Sink(TFormMain& form) : form_(form) {}
        void Post(NotifyCode code, LPARAM lParam) override;
        LRESULT Send(NotifyCode code, LPARAM lParam) override;

    private:
        TFormMain& form_;
    };
    void CreatePageArea();
    void CreateCommands();
    TTrifaceLabel* AddTab(const char* name, int left, const char* caption);
    TTrifaceBtn* AddModeButton(const char* name, int top);
    TEllipsisLabel* AddModeLabel(const char* name, int top, const char* caption);
    // Stops the engine and then the detection thread, in that order.
    void ReleaseEngineAndDetection();
    // Shows the operation to the watcher; false when the watcher refuses it.
    bool Watch(TPropertyPageFrame* page, const std::string& operation) const;
    // The page of the operate mode connects its profile.
    void InitConnectPage(int mode);

    // Makes and starts the pages not shown at start. The window asks for it
    // once it is up; a deferred page reached sooner asks first. Runs once.
    void MakeHiddenPages();
    // The page of index when it has been made, else null; never makes one.
    TPropertyPageFrame* PageIfMade(int index) const;
    // Starts a page (its stored control state already loaded): InitPage,
    // then hidden; its status texts wait while the window is hidden.
    void StartPage(TPropertyPageFrame* page);
    // While the window is hidden the pages set no status texts, which
    // nothing would show; they are brought up to date before it shows.
    void HoldPageStatus(bool hold);

    // The steps of AttachDevice once the device is selected.
    void AttachSelectedDevice();

    FormMainSeams seams_;
    bool hiddenPagesMade_ = false;
    // Set while AttachDevice runs: it lets pending messages through when it
    // switches the mode, and a mode button clicked then waits for the attach.
    bool attaching_ = false;
    int modeAskedWhileAttaching_ = -1;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<CThrdDetect> detect_;
};

// The main window, set while it exists.
extern TFormMain* FormMain;

// The file "HelpFile" names when it may be opened: a relative name inside
// the program folder (its real path too), an existing regular file ending in
// ".htm" or ".html". Empty otherwise (the reason is logged).
AnsiString CheckedHelpFile(const AnsiString& programFolder, const AnsiString& name);

// A stored operate mode or profile kind: 0 or 1; anything else counts as 0.
int ValidOperateMode(int mode);

// Steps 7 to 11 of the start: help file name cleared, main window created
// and started, shown with "/UI", listening for other instances, message loop.
// Returns the exit status (1 when other instances cannot be listened for).
int RunMainWindowSteps(StartFlags flags);
