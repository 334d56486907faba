/*
 * Runs the main window on replaceable parts. SetUp fills the globals and hooks, Create fills the
 * seams a test left empty and starts the form, and Post, Send and Detect then drive it through
 * NotifyMsg. The WatchPage seam writes to traces_ and consults vetoes_, which tests reach through
 * Took, Trace and Veto. SetUp must run before Create, and TearDown clears the globals only once
 * the form is gone.
 */
#include "MainWindowTestSupport.h"

#include "core/UNICAdapter.h"
#include "platform/WinMessages.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"

#include <cstring>

namespace mainwin_test {

namespace {
TRecordingTrayBackend* lastTray = nullptr;
}

TDevInfo Dev(const char* hwid) {
    return engine_test::Device(hwid);
}

void MainWindowFixture::SetUp() {
    Application->Initialize();
    // The factory's caller owns the backend. lastTray only points at the newest one, so Tray() may
    // be used only while that tray icon exists.
    TTrayIcon::SetBackendFactory([] {
        auto backend = std::make_unique<TRecordingTrayBackend>();
        lastTray = backend.get();
        return backend;
    });
    NotifyMsg = RegisterWindowMessage("UiMainTest_NotifyMsg");
    GlobalVar.SetIni = std::make_unique<TIniFile>(AnsiString(engine.dir / "Torvane.bin"));
    GlobalVar.StrIni.reset();
    GlobalVar.ProfRoot = "Quillon";
    GlobalVar.AppTitle = "Torvane";
    GlobalVar.AppPath = AnsiString(engine.dir.Path().string() + "/");
    GlobalVar.OSKind = okWinXP;
    InstallUiHooks([this](TFormMsgBox& box) {
        questions.push_back(box.LbMsg->Caption().str());
        if (whileAsking)
            whileAsking();
        return answer;
    });
    // This flag is static, so a value left by an earlier test would carry over into this one.
    TFormMain::HandOverAsking = false;
}

void MainWindowFixture::TearDown() {
    // The form goes first, while FormRes, the hooks and the settings it may use still exist.
    form.reset();
    delete FormRes;
    FormRes = nullptr;
    ThrdDetect = nullptr;
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    TTrayIcon::SetBackendFactory({});
    lastTray = nullptr;
    ProcessEvents();
}

void MainWindowFixture::Create(StartFlags flags, FormMainSeams seams, bool settle) {
    if (!FormRes)
        FormRes = new TFormRes(Application);
    // A seam supplied by the test is kept; only empty ones get a default.
    if (!seams.MakeAdapter)
        seams.MakeAdapter = [this](INotifySink* owner, const TDevInfo& device, StartFlags f) {
            ++enginesMade;
            EngineContext context;
            context.Lib = &engine.lib;
            context.Global = &GlobalVar;
            context.Suspended = true;
            return std::make_unique<CNICAdapter>(owner, device, f, context);
        };
    // No detector is made. Tests report list changes through Detect instead.
    if (!seams.MakeDetect)
        seams.MakeDetect = [](INotifySink*) { return std::unique_ptr<CThrdDetect>(); };
    if (!seams.WatchPage)
        seams.WatchPage = [this](TPropertyPageFrame* page, const std::string& operation) {
            traces_[page].push_back(operation);
            // The verb is the text before the first space, or the whole operation without one:
            // "Notify 4 0" gives "Notify". A veto on a verb thus holds whatever arguments follow.
            const std::string verb = operation.substr(0, operation.find(' '));
            return vetoes_.count({page, verb}) == 0;
        };
    if (!seams.GetDevList)
        seams.GetDevList = [this](TDevInfoList& out) {
            out.insert(out.end(), detected.begin(), detected.end());
        };
    form = std::make_unique<TFormMain>(nullptr, std::move(seams));
    form->Startup(flags);
    if (settle)
        ProcessEvents();
}

void MainWindowFixture::ForgetTraces() {
    traces_.clear();
}

void MainWindowFixture::Post(int code, LPARAM lParam) {
    PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(code), lParam);
    ProcessEvents();
}

LRESULT MainWindowFixture::Send(int code, LPARAM lParam) {
    // Returns after the handler has run, so a notice can be nested inside another; Post goes
    // through the queue.
    return SendMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(code), lParam);
}

void MainWindowFixture::Detect(std::vector<TDevInfo> devices) {
    // Set before the notice, because handling it may read the list through GetDevList.
    detected = std::move(devices);
    Post(ncDeviceEvent, deListChanged);
}

bool MainWindowFixture::WaitReleased() {
    return ProcessUntil([this] { return !form->DetachingFlag; });
}

TRecordingTrayBackend& MainWindowFixture::Tray() {
    return *lastTray;
}

std::vector<std::string> MainWindowFixture::Took(TPropertyPageFrame* page) {
    std::vector<std::string> seen;
    seen.swap(traces_[page]);
    return seen;
}

const std::vector<std::string>& MainWindowFixture::Trace(TPropertyPageFrame* page) {
    return traces_[page];
}

void MainWindowFixture::Veto(TPropertyPageFrame* page, const std::string& operation, bool on) {
    if (on)
        vetoes_.insert({page, operation});
    else
        vetoes_.erase({page, operation});
}

} // namespace mainwin_test
