/*
 * Brings up the utility's shared state at start and afterwards answers lookups from it. Initialize
 * opens the settings file, uses it to find the string file, derives titles and names from both,
 * and only then registers the message and loads the adapter library, since each step reads what
 * the one before stored. Later reads go through TextRead and InfoRead, which fall back to the
 * caller's default when a file is absent or a read throws. The rest turns numeric codes for modes,
 * signal, security and system version into masks, percentages or display texts. User interface
 * hooks are optional, and without them the code decides from the environment and logs instead of
 * showing boxes.
 */
#include "core/Udefine.h"

#include "core/ExePath.h"
#include "core/Ucorvellib.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"
#include "platform/TextEscape.h"
#include "platform/UserDirs.h"
#include "platform/WinMessages.h"
#include "platform/WinVersion.h"
#include "vcl/Classes.h"
#include "vcl/IniFiles.h"
#include "vcl/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* SettingSection = "Setting";
constexpr const char* UtilitySection = "Utility";
constexpr const char* DefaultProfRoot = "Quillon";
constexpr const char* LibraryFileName = "VantorWL.DLL";
constexpr const char* LibraryFailureText = "Failed to load VantorWL.DLL library file.";
// Bounds the key scan to HWID0 through HWID15, whatever capacity the caller offers.
constexpr int MaxHWIDKeys = 16;

// The bands occupy the low byte and the turbo flags lie above it, so BandsToMode can switch on
// mask & 0xFF and test turbo separately. A new band bit must stay within the low byte.
constexpr int BandB = 0x001;
constexpr int BandA = 0x002;
constexpr int BandG = 0x004;
constexpr int TurboA = 0x100;
constexpr int TurboG = 0x200;

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The default answer of a message box nobody can see: the box's cancel
// choice where it has one, else its only or negative choice.
int HeadlessMessageBoxResult(int type) {
    // The low four bits select the button set; icon bits above them are masked off. A type of
    // 0x14, for example, reduces to 4 and is answered with IDNO.
    switch (type & 0x0F) {
    case 0: // OK
        return IDOK;
    case 2: // Abort, Retry, Ignore
        return IDABORT;
    case 4: // Yes, No
        return IDNO;
    default: // OK/Cancel, Yes/No/Cancel, Retry/Cancel
        return IDCANCEL;
    }
}

// A settings or string file that cannot be read (a FIFO, a device, a folder,
// a file far too large) is not used; the program goes on with the defaults.
bool ReportUnreadable(const TIniFile& ini, const AnsiString& program, const char* consequence) {
    const AnsiString problem = ini.ReadProblem();
    if (problem.IsEmpty())
        return false;
    DebugLog("%s; %s", problem.c_str(), consequence);
    StderrLine("%s: %s; %s.", program.c_str(), problem.c_str(), consequence);
    return true;
}

} // namespace

bool EnvironmentHasDesktop() {
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return false;
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa == nullptr)
        return true;
    // Qt allows options after a colon, so only the part before it is compared: "offscreen:x=1"
    // yields "offscreen". Without a colon find returns npos and substr keeps the whole name.
    const std::string platformName = std::string(qpa).substr(0, std::string(qpa).find(':'));
    return platformName != "offscreen" && platformName != "minimal";
}

CQVGlobalVar::CQVGlobalVar() = default;

CQVGlobalVar::~CQVGlobalVar() = default;

bool CQVGlobalVar::Initialize(StartFlags flags) {
    return Initialize(flags, ExecutableFileName(), OrvelLib);
}

// The settings object has to exist before the first InfoRead, and the string file has to be
// settled before LoadSettings reads titles from it. Every false return comes after the settings
// are loaded, so the paths and titles are already filled in when a start fails.
bool CQVGlobalVar::Initialize(StartFlags flags, const AnsiString& exePath, COrvelLib& lib) {
    OSKind = DetectOSKind();
    AppPath = PathFolder(exePath);
    SetIniPath = PathWithExtension(exePath, ".bin");
    // The settings file holds the protected secrets of the last applied
    // profile, so it is kept private to the user.
    SetIni = std::make_unique<TIniFile>(SetIniPath, true);
    const AnsiString program = PathBaseName(exePath);
    // The result is ignored on purpose here: the settings object stays in place even when its file
    // is unreadable, unlike the string file below, which is dropped.
    ReportUnreadable(*SetIni, program, "default settings are used");

    const AnsiString stringFile =
        InfoRead(SettingSection, "StringFile", PathWithExtension(PathFileName(exePath), ".ini"));
    StrIniPath = AppPath + stringFile;
    StrIni.reset();
    // The string file is used only beside an existing settings file. Otherwise StrIni stays null
    // and TextRead hands back its defaults.
    if (FileExists(SetIniPath)) {
        if (stringFile.Trim().IsEmpty())
            DebugLog("StringFile is empty; built-in texts are used");
        else
            StrIni = std::make_unique<TIniFile>(StrIniPath);
    }
    if (StrIni && ReportUnreadable(*StrIni, program, "built-in texts are used"))
        StrIni.reset();

    LoadSettings(exePath);

    // This comes after LoadSettings because the settings must be known, and before the message
    // registration and the library load so that a refused start has done neither.
    if (RefuseStart(flags))
        return false;
    // The name is built from ProfRoot in LoadSettings, so registering earlier would use an empty
    // name.
    NotifyMsg = RegisterWindowMessage(NotifyMsgName.c_str());

    if (!lib.Load((AppPath + LibraryFileName).c_str()))
        return ReportLibraryFailure();
    // A root the library cannot use is no empty store: the library lists it
    // as one it could not read completely, and the engine keeps what it
    // holds. Nothing else rests on the answer.
    if ((flags & sfService) == 0 && lib.VantorWL_SetWLProfileDir(ProfRoot.c_str()) != 1)
        DebugLog("VantorWL_SetWLProfileDir(%s) failed: the profile store cannot be read",
                 ProfRoot.c_str());
    return true;
}

void CQVGlobalVar::LoadSettings(const AnsiString& exePath) {
    AppTitle = PathBaseName(exePath);
    // The default message title is built from the executable's name before AppTitle may be
    // replaced. An AppTitle in the string file therefore does not alter it; only its own MsgTitle
    // key does.
    MsgTitle = AppTitle + " Message";
    AppTitle = TextRead(UtilitySection, "AppTitle", AppTitle);
    MsgTitle = TextRead(UtilitySection, "MsgTitle", MsgTitle);
    if (StrIni) {
        try {
            CommonStr.LoadFromIni(*StrIni);
        } catch (const std::exception& failure) {
            DebugLog("Exception(CQVGlobalVar::LoadSettings) texts: %s", failure.what());
        }
    }
    // Both names below derive from this one setting: the default root gives Quillon_Mutex and
    // Quillon_NotifyMsg. Another root changes both names together.
    ProfRoot = InfoRead(SettingSection, "ProfRoot", DefaultProfRoot);
    MutexName = ProfRoot + "_Mutex";
    NotifyMsgName = ProfRoot + "_NotifyMsg";
}

// An installed hook has the final say; the environment is consulted only when there is none.
bool CQVGlobalVar::DesktopSessionPresent() const {
    return hooks_.desktopSessionPresent ? hooks_.desktopSessionPresent() : EnvironmentHasDesktop();
}

// Returns false in every case so that Initialize can return its result directly. Standard error
// gets the text even when a box is shown too.
bool CQVGlobalVar::ReportLibraryFailure() const {
    StderrLine("%s", LibraryFailureText);
    if (hooks_.systemErrorBox && DesktopSessionPresent())
        hooks_.systemErrorBox(LibraryFailureText);
    return false;
}

AnsiString CQVGlobalVar::TextRead(const AnsiString& section, const AnsiString& key,
                                  const AnsiString& def) const {
    try {
        return StrIni ? StrIni->ReadString(section, key, def) : def;
    } catch (const std::exception& failure) {
        DebugLog("Exception(CQVGlobalVar::TextRead) string<%s>: %s", key.c_str(), failure.what());
        return def;
    }
}

AnsiString CQVGlobalVar::InfoRead(const AnsiString& section, const AnsiString& key,
                                  const AnsiString& def) const {
    try {
        return SetIni ? SetIni->ReadString(section, key, def) : def;
    } catch (const std::exception&) {
        DebugLog("Exception(CQVGlobalVar::InfoRead) string<%s>", key.c_str());
        return def;
    }
}

// Needed for string literals: without this overload a literal default would convert to bool in
// preference to AnsiString, and the call would silently pick the bool version.
AnsiString CQVGlobalVar::InfoRead(const AnsiString& section, const AnsiString& key,
                                  const char* def) const {
    return InfoRead(section, key, AnsiString(def));
}

bool CQVGlobalVar::InfoRead(const AnsiString& section, const AnsiString& key, bool def) const {
    try {
        // The default travels as 1 or 0, and every nonzero integer in the file reads as true.
        return SetIni ? SetIni->ReadInteger(section, key, def ? 1 : 0) != 0 : def;
    } catch (const std::exception&) {
        DebugLog("Exception(CQVGlobalVar::InfoRead) bool<%s>", key.c_str());
        return def;
    }
}

int CQVGlobalVar::ReadHWIDList(WLDevice* records, int capacity) const {
    // A device entry keeps 63 characters of the identifier; a longer one
    // could never match the adapter it names, so it is left out.
    constexpr int MaxHWIDLength = static_cast<int>(sizeof(TDevInfo::HWID)) - 1;
    int filled = 0;
    for (int i = 0; i < MaxHWIDKeys && filled < capacity; ++i) {
        const AnsiString key = AnsiString::Fmt("HWID%d", i);
        const AnsiString hwid = InfoRead(SettingSection, key, "");
        // The first missing or empty key ends the list, so keys after a gap are not read. An
        // overlong one is merely skipped: with HWID1 too long, HWID0 and HWID2 fill records 0 and
        // 1.
        if (hwid.IsEmpty())
            break;
        if (hwid.Length() > MaxHWIDLength) {
            DebugLog("ReadHWIDList: %s longer than %d characters, skipped", key.c_str(),
                     MaxHWIDLength);
            continue;
        }
        WLDevice& record = records[filled++];
        std::memset(&record, 0, sizeof record);
        hwid.CopyToField(record.HWID, sizeof record.HWID);
    }
    return filled;
}

int CQVGlobalVar::FindDevice(const TDevInfo& entry, const TList* list) {
    if (list == nullptr)
        return -1;
    for (int i = 0; i < list->Count(); ++i) {
        const auto* item = static_cast<const TDevInfo*>(list->Items(i));
        // The comparison covers the whole structure, including padding and the bytes behind a
        // text's terminator. Entries must therefore be zeroed before they are filled, or equal
        // devices may not match.
        if (item != nullptr && std::memcmp(item, &entry, sizeof(TDevInfo)) == 0)
            return i;
    }
    return -1;
}

int CQVGlobalVar::ShowMsgBox(TControl* owner, const AnsiString& text, int type) const {
    if (hooks_.messageBox) {
        // What the user was told, for the log reader: no box text holds a
        // secret.
        DebugLog("ShowMsgBox(%x): %s", static_cast<unsigned>(type), text.c_str());
        return hooks_.messageBox(owner, text, type);
    }
    const int result = HeadlessMessageBoxResult(type);
    DebugLog("ShowMsgBox(%x) without a window: %s -> %d", static_cast<unsigned>(type), text.c_str(),
             result);
    return result;
}

// The leading :: selects the free function; without it the name would resolve to this member and
// call itself without end. The same holds for SameNetworkInfo below.
void CQVGlobalVar::ClearSecurity(WLProfile* profile) {
    ::ClearSecurity(profile);
}

bool CQVGlobalVar::SameNetworkInfo(const NetworkInfo* a, const NetworkInfo* b) {
    return ::SameNetworkInfo(a, b);
}

std::int32_t OSKindOf(DWORD platformId, DWORD major, DWORD minor) {
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        switch (minor) {
        case 0:
            return okWin95;
        case 10:
            return okWin98;
        case 90:
            return okWinMe;
        default:
            return okWin9x;
        }
    }
    if (platformId == VER_PLATFORM_WIN32_NT) {
        if (major == 4)
            return okWinNT4;
        if (major == 5)
            return minor == 0 ? okWin2000 : okWinXP;
    }
    return okUnknown;
}

std::int32_t DetectOSKind() {
    OSVERSIONINFO info{};
    // The system call requires the structure's size to be set beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionEx(&info))
        return okUnknown;
    return OSKindOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

// Replaces all hooks at once, so a member left empty in the new set returns to the headless
// behaviour. Set them before Initialize if its failures are to appear in a box.
void CQVGlobalVar::SetUiHooks(CoreUiHooks hooks) {
    hooks_ = std::move(hooks);
}

// Every result holds at least one band bit, which BandListText relies on. Codes not listed, 34
// among them, give all bands with both turbo flags.
int CQVGlobalVar::ModeToBands(int mode) {
    switch (mode) {
    case 1:
    case 21:
        return BandB;
    case 2:
        return BandA;
    case 3:
        return BandG;
    case 11:
        return BandB | BandG;
    case 12:
        return BandA | BandG;
    case 13:
        return BandB | BandA;
    case 14:
        return BandB | BandA | BandG;
    case 22:
        return BandA | TurboA;
    case 23:
        return BandG | TurboG;
    case 31:
        return BandB | BandG | TurboG;
    case 32:
        return BandA | BandG | TurboA | TurboG;
    case 33:
        return BandB | BandA | TurboA;
    default:
        return BandB | BandA | BandG | TurboA | TurboG;
    }
}

// The inverse of ModeToBands for the codes it returns: mode 31 gives 0x205, whose low byte 5 with
// TurboG leads back to 31. Mode 21 comes back as 1, because both share the same mask. A mask
// without any band yields 34.
int CQVGlobalVar::BandsToMode(int mask) {
    switch (mask & 0xFF) {
    case 1:
        return 1;
    case 2:
        return (mask & TurboA) ? 22 : 2;
    case 3:
        return (mask & TurboA) ? 33 : 13;
    case 4:
        return (mask & TurboG) ? 23 : 3;
    case 5:
        return (mask & TurboG) ? 31 : 11;
    case 6:
        // Either turbo flag is enough here, although mode 32 expands to both.
        return (mask & (TurboA | TurboG)) ? 32 : 12;
    case 7:
        return (mask & (TurboA | TurboG)) ? 34 : 14;
    default:
        return 34;
    }
}

// Maps -95 dBm to 0 and -45 dBm to 100 linearly, two percent for each dBm, and clamps beyond. At
// -70 the sum is 2500, and 2500 / 50 gives 50. A reading of 0 is treated as the weakest level
// rather than as full strength.
int CQVGlobalVar::SignalToPercent(int dBm) {
    // Wide arithmetic: the library's value is taken as it comes.
    const long long level = dBm == 0 ? -95 : dBm;
    const long long percent = (level * 100 + 9500) / 50;
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

AnsiString CQVGlobalVar::SecurityCodeText(int code) const {
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (code == 0)
        return CommonStr[ctEncrypt_None];
    if (code == 1)
        return CommonStr[ctEncrypt_WEP];
    if (in(10, 15))
        return CommonStr[ctEncrypt_WPA];
    if (in(20, 25) || code == 99)
        return CommonStr[ctEncrypt_WPA_PSK];
    if (in(110, 115))
        return CommonStr[ctEncrypt_WPA2];
    if (in(120, 125) || code == 199)
        return CommonStr[ctEncrypt_WPA2_PSK];
    if (in(1010, 1015))
        return CommonStr[ctEncrypt_WPA_WPA2];
    if (in(1020, 1025) || code == 1099)
        return CommonStr[ctEncrypt_WPA_WPA2_PSK];
    return CommonStr[ctUnknow];
}

AnsiString CQVGlobalVar::EncryptText(int method) const {
    if (method < 0 || method > 7)
        return AnsiString();
    // Relies on the text codes from ctEncrypt_None onward being consecutive and in the order of
    // the methods 0 to 7; reordering them would show wrong names.
    return CommonStr.Text(ctEncrypt_None + method);
}

AnsiString CQVGlobalVar::BandListText(int mode) const {
    const int mask = ModeToBands(mode);
    AnsiString text;
    if (mask & (BandB | BandG))
        text += "2.4 " + CommonStr[ctGHz] + " + ";
    if (mask & BandA)
        text += "5 " + CommonStr[ctGHz] + " + ";
    // Cuts the trailing " + " of three characters. Mode 14 thus gives both bands joined by one
    // plus sign, and the text is never empty at this point.
    text.SetLength(text.Length() - 3);
    return text;
}

// A mode covering several bands is named by one of them, with the A band first, then G, then B.
// Mode 14 gives the A standard's text, or the 5 GHz text when standardText is false.
AnsiString CQVGlobalVar::ModeText(int mode, bool standardText) const {
    const int mask = ModeToBands(mode);
    if (standardText) {
        if (mask & BandA)
            return CommonStr[ct802A];
        if (mask & BandG)
            return CommonStr[ct802G];
        return CommonStr[ct802B];
    }
    return (mask & BandA) ? "5 " + CommonStr[ctGHz] : "2.4 " + CommonStr[ctGHz];
}
