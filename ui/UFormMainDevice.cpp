// TFormMain: the adapter engine's notifications and the device life cycle.

#include "ui/UFormMain.h"

#include "core/DetectWindow.h"
#include "core/UNICAdapter.h"
#include "core/UThrdCloseForm.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"

#include <cstring>
#include <utility>

namespace {

// Clears a flag however the scope ends.
struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

} // namespace

int ValidOperateMode(int mode) {
    return IsAPKind(mode) ? pkAP : pkStation;
}

void TFormMain::Startup(int startFlags) {
    StartFlags = startFlags;
    if (!ThrdDetect) {
        if (seams_.MakeDetect) {
            detect_ = seams_.MakeDetect(sink_.get());
        } else {
            DetectContext context;
            context.MakeWindow = MakeVclDetectWindow;
            detect_ = std::make_unique<CThrdDetect>(sink_.get(), std::move(context));
        }
        ThrdDetect = detect_.get();
    }
    SetTrayPicture(tiNotConnected);
    TrayIconMain->SetVisible((StartFlags & sfTrayIcon) != 0);
}

void TFormMain::AdapterEvent(int code, int param) {
    CNICAdapter* const engine = Adapter.get();
    if (!engine)
        return;
    if (code == ncStatus)
        UpdateTrayIcon();
    else if (code == ncApplyStart && !IsAPKind(param))
        SetTrayPicture(tiNotConnected);
    NotifyPages(engine, code, param);
    if (code == ncZeroCfg)
        ZeroConfigChanged(param == 1);
}

void TFormMain::ZeroConfigChanged(bool on) {
    if (on) {
        new CThrdCloseForm(); // frees itself when the stacked dialogs are closed
        SetTrayPicture(tiNotConnected);
        Hide();
        return;
    }
    InitConnectPage(OperateMode);
    ShowPage(IsAPKind(OperateMode) ? pgAPInfo : pgLinkInfo);
}

void TFormMain::DeviceEvent(int kind) {
    if (DetachingFlag)
        return;
    if (kind == deListChanged) {
        TDevInfoList devices;
        if (seams_.GetDevList)
            seams_.GetDevList(devices);
        else if (ThrdDetect)
            ThrdDetect->GetDevList(devices);
        if (!SelectedDevice) {
            if (!devices.empty())
                AttachDevice(&devices.front());
            return;
        }
        bool present = false;
        for (const TDevInfo& device : devices)
            present = present || SameDevice(device, *SelectedDevice);
        if (!present)
            DetachDevice();
    } else if (kind == deListCleared && SelectedDevice) {
        DetachDevice();
    }
}

void TFormMain::AttachDevice(const TDevInfo* device) {
    if (SelectedDevice || !device)
        return;
    SelectedDevice = std::make_unique<TDevInfo>(*device);
    DebugLog("Select Dev: <%s><%s><%s>", TextField(SelectedDevice->Desc).c_str(),
             TextField(SelectedDevice->HWID).c_str(), TextField(SelectedDevice->Index).c_str());
    {
        attaching_ = true;
        const ClearOnExit attached{attaching_};
        modeAskedWhileAttaching_ = -1; // none left from an attach that failed
        AttachSelectedDevice();
    }
    // A mode button clicked while the attach let messages through is taken
    // now, with the AP profile loaded and the buttons in their attached state;
    // taken then, it would have applied an AP profile not loaded yet and been
    // undone by the rest of the attach.
    const int asked = std::exchange(modeAskedWhileAttaching_, -1);
    TTrifaceBtn* const button = IsAPKind(asked) ? BtnSoftAP : BtnStation;
    if (asked >= 0 && button->Enabled())
        BtnSoftAPClick(button);
}

void TFormMain::AttachSelectedDevice() {
    if (!Adapter) {
        if (seams_.MakeAdapter)
            Adapter = seams_.MakeAdapter(sink_.get(), *SelectedDevice, StartFlags);
        else
            Adapter = std::make_unique<CNICAdapter>(sink_.get(), *SelectedDevice, StartFlags);
    }
    CNICAdapter* const engine = Adapter.get();

    const bool service = (StartFlags & sfService) != 0;
    WLProfile last{};
    int mode = 0;
    if (service) {
        last = engine->DefProf;
        engine->GetLastApplyProfile(&last);
        mode = ValidOperateMode(static_cast<int>(last.FuncMode));
    } else {
        mode = ValidOperateMode(engine->ReadSet(AnsiString("OperateMode"), 0));
    }
    // AP mode is offered only with the soft access point on: without it no AP
    // profile is loaded and the mode buttons stay disabled, so a stored AP
    // mode would leave the user on empty AP pages with no way back. The
    // stored value is kept for when the access point is switched on again.
    if (mode == pkAP && !engine->EnableSoftAP) {
        DebugLog("OperateMode AP without EnableSoftAP: station mode");
        mode = pkStation;
        if (service)
            last = engine->DefProf;
    }
    if (engine->EnableAntenna)
        engine->SetAntenna(static_cast<std::uint8_t>(
            IsAPKind(mode) ? 0 : engine->ReadSet(AnsiString("AntennaMode"), 4)));
    SetOperateMode(mode);
    BtnSoftAP->SetEnabled(engine->EnableSoftAP);
    BtnStation->SetEnabled(engine->EnableSoftAP);
    if (engine->EnableSoftAP)
        LoadAPProfile(&GlobalVar.APProf);
    AttachPages(engine, akAttach, mode);
    if (service) {
        if (!engine->EnableZeroCfg)
            engine->Connect(last);
        return;
    }
    if (!engine->EnableZeroCfg)
        InitConnectPage(mode != 0 ? 1 : 0);
    SetTrayPicture(tiNotConnected);
    if (!TrayIconMain->Visible())
        TrayIconMain->SetVisible(true);
}

void TFormMain::LoadAPProfile(WLProfile* target) {
    CNICAdapter* const engine = Adapter.get();
    if (!engine || !target)
        return;
    std::vector<WLProfile> profiles;
    engine->GetProfileList(pkAP, profiles);
    std::memcpy(target, profiles.empty() ? &engine->DefAPProf : &profiles.front(),
                sizeof(WLProfile));
}

void TFormMain::DetachDevice() {
    DetachingFlag = true;
    try {
        new CThrdCloseForm([this](TThread*) { ReleaseDevice(); });
    } catch (...) {
        DetachingFlag = false;
        throw;
    }
}

void TFormMain::ReleaseDevice() {
    // However the release ends, device notices are taken again afterwards.
    const ClearOnExit clear{DetachingFlag};
    if (!SelectedDevice)
        return;
    AttachPages(Adapter.get(), akDetach, OperateMode);
    BtnSoftAP->SetEnabled(false);
    BtnStation->SetEnabled(false);
    Adapter.reset();
    SelectedDevice.reset();
    DetachingFlag = false;
    if ((StartFlags & sfService) == 0) {
        SetTrayPicture(tiNotConnected);
        if ((StartFlags & sfTrayIcon) == 0) {
            TrayIconMain->SetVisible(false);
            Hide();
        }
    }
    // Device notices were dropped during the release: an adapter detected
    // meanwhile (or still there) is attached now rather than at the next
    // change of the detected list.
    DeviceEvent(deListChanged);
}

void TFormMain::Abandon() {
    DebugLog("Exit without the message loop: engine and detection stopped, windows left");
    ReleaseEngineAndDetection();
}

void TFormMain::ReleaseEngineAndDetection() {
    // The engine's apply pauses the detection through ThrdDetect until the
    // engine thread has ended, so the engine goes first.
    Adapter.reset();
    SelectedDevice.reset();
    if (detect_) {
        detect_.reset();
        ThrdDetect = nullptr;
    }
}
