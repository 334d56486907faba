#pragma once
// The global state of the utility: operating-system kind, settings and
// string files, titles, profile root and the names built from it, display
// texts and the two editing profiles; plus the codes shared by start-up,
// engine, detection and windows.

#include "core/CommonString.h"
#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"
#include "vendor/include/VantorWLTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

class TIniFile;
class TList;
class TControl;
class COrvelLib;

// Operating-system kind; features test kind >= okWin2000 or >= okWinXP.
enum OSKindCode : std::int32_t {
    okUnknown = 0,
    okWin95 = 1,
    okWinNT4 = 2,
    okWin9x = 3,
    okWin98 = 4,
    okWinMe = 5,
    okWin2000 = 6,
    okWinXP = 7,
};

// Command-line switches, built once at start.
using StartFlags = std::int32_t;
enum StartFlag : StartFlags {
    sfClose = 1,    // "/Close"
    sfService = 2,  // "/Service"
    sfUI = 4,       // "/UI"
    sfTrayIcon = 8, // "/TrayIcon"
};

// First parameter of NotifyMsg. There is no code 6.
enum NotifyCode : int {
    ncOpen = 1,            // show the window (broadcast by a second instance)
    ncDeviceEvent = 2,     // lParam DeviceEventKind
    ncStatus = 3,          // status collected
    ncZeroCfg = 4,         // lParam 1: the system's wireless service manages the adapter
    ncSaveProfile = 5,     // lParam page flags; result 1 when saved
    ncApplyStart = 7,      // lParam ProfileKind being applied
    ncProfListChanged = 8, // lParam ProfileKind of the changed list
    ncClose = 9,           // close the utility (broadcast)
    ncShowPage = 10,       // lParam PageId
    ncProfilePage = 11,    // lParam page flags for the profile page
};

enum DeviceEventKind : int {
    deListCleared = 3, // a power resume emptied the detected list
    deListChanged = 4, // the set of detected devices changed
};

enum PageId : int {
    pgLinkInfo = 1,
    pgProfile = 2,
    pgSiteSurvey = 3,
    pgAPInfo = 4,
};

// The number of the registered message "<profile root>_NotifyMsg"; 0 until
// CQVGlobalVar::Initialize registers it.
extern UINT NotifyMsg;

// Results of the program's message box (the system's codes).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A desktop session shows windows: a display is named and Qt is not told to
// draw nowhere.
bool EnvironmentHasDesktop();

// What the windowed part of the program provides to the core. Without it the
// core runs headless: no desktop session is assumed unless the environment
// names one, and message boxes are logged and answered with their default.
struct CoreUiHooks {
    // True when a desktop session is there to show a message box on.
    std::function<bool()> desktopSessionPresent;
    // A message box without owner, with the system's caption and an error icon.
    std::function<void(const AnsiString& text)> systemErrorBox;
    // The program's own message box (owner, text, type) -> result.
    std::function<int(TControl* owner, const AnsiString& text, int type)> messageBox;
    // Opens the display the windows will use, giving up once a bound passes
    // (the process then ends with one line); false with the reason in
    // problem when there is none. Asked once, before the start makes or
    // writes anything; absent, a start needs no display.
    std::function<bool(AnsiString& problem)> openDisplay;
};

class CQVGlobalVar {
public:
    CQVGlobalVar();
    virtual ~CQVGlobalVar();
    CQVGlobalVar(const CQVGlobalVar&) = delete;
    CQVGlobalVar& operator=(const CQVGlobalVar&) = delete;

    std::int32_t OSKind = okUnknown;
    std::unique_ptr<TIniFile> SetIni;
    std::unique_ptr<TIniFile> StrIni;
    AnsiString AppPath;
    AnsiString SetIniPath;
    AnsiString StrIniPath;
    AnsiString AppTitle;
    AnsiString MsgTitle;
    AnsiString ProfRoot;
    AnsiString MutexName;
    AnsiString NotifyMsgName;
    CCommonString CommonStr;
    WLProfile EditProf{};
    WLProfile APProf{};

    // Brings the state up for the running executable and binds OrvelLib.
    // False when the library cannot be loaded or bound, or the profile root
    // of the settings file cannot name files.
    bool Initialize(StartFlags flags);
    // The same for an executable at exePath with the binding lib (tests).
    bool Initialize(StartFlags flags, const AnsiString& exePath, COrvelLib& lib);

    AnsiString TextRead(const AnsiString& section, const AnsiString& key,
                        const AnsiString& def) const;
    AnsiString InfoRead(const AnsiString& section, const AnsiString& key,
                        const AnsiString& def) const;
    AnsiString InfoRead(const AnsiString& section, const AnsiString& key, const char* def) const;
    bool InfoRead(const AnsiString& section, const AnsiString& key, bool def) const;

    // Fills records from the keys "HWID%d" of section "Setting" up to the
    // first empty one; returns how many records were filled.
    int ReadHWIDList(WLDevice* records, int capacity) const;
    // Index of the first entry of list (TDevInfo*) equal to entry byte for
    // byte; -1 when there is none.
    static int FindDevice(const TDevInfo& entry, const TList* list);

    int ShowMsgBox(TControl* owner, const AnsiString& text, int type) const;

    // The security part of a profile back to its defaults; the IP settings
    // that decide whether they must be applied again.
    static void ClearSecurity(WLProfile* profile);
    static bool SameNetworkInfo(const NetworkInfo* a, const NetworkInfo* b);

    // A whole profile as one settings section (the last applied profile):
    // every key of the profile form is set in one rewrite of the section,
    // secrets only in their protected form; other keys of the section stay.
    // A failure changes nothing and is logged.
    void ProfToIniFile(const WLProfile* profile, const AnsiString& section);
    // Reads the section into profile: false, with profile untouched, when the
    // section lists no key or cannot be read; members without a key get the
    // form's default or, for addresses and filter entries, stay as they were.
    bool ProfFromIniFile(WLProfile* profile, const AnsiString& section) const;

    static int ModeToBands(int mode);
    static int BandsToMode(int mask);
    static int SignalToPercent(int dBm);
    AnsiString SecurityCodeText(int code) const;
    AnsiString EncryptText(int method) const;
    AnsiString BandListText(int mode) const;
    AnsiString ModeText(int mode, bool standardText) const;

    // A start that cannot go on: text (one sentence) goes to standard error
    // after the program's name and, where a desktop's display answers, into
    // the program's message box too (error icon, OK), so that a start from a
    // menu or at login is not silent.
    void ReportStartRefusal(const AnsiString& text) const;
    // The same for a sentence that holds values from outside (a setting, a
    // path, an environment variable): compose writes each through show,
    // which quotes it with its control characters escaped, whole on standard
    // error and shortened in the box.
    using ValueShow = std::function<std::string(const std::string& value)>;
    using RefusalText = std::function<AnsiString(const ValueShow& show)>;
    void ReportStartRefusal(const RefusalText& compose) const;

    void SetUiHooks(CoreUiHooks hooks);
    const CoreUiHooks& UiHooks() const { return hooks_; }

private:
    void LoadSettings(const AnsiString& exePath);
    // True, once the user has been told why, when the start must end before
    // it makes or writes anything.
    bool RefuseStart(StartFlags flags);
    bool ReportLibraryFailure() const;
    bool DesktopSessionPresent() const;

    CoreUiHooks hooks_;
};

// The operating-system kind of the (emulated) system version.
std::int32_t DetectOSKind();
// The kind of a version (platform id, major and minor version).
std::int32_t OSKindOf(DWORD platformId, DWORD major, DWORD minor);

// The one global state object (see StaticObjects.cpp).
extern CQVGlobalVar GlobalVar;
