#include "core/UThrdDetect.h"

#include "core/ThreadBound.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"
#include "platform/WinSync.h"

#include <cstring>

CThrdDetect* ThrdDetect = nullptr;

CThrdDetect::CThrdDetect(INotifySink* mainForm, DetectContext context)
    : TThread(false), StopEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      DetectEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)), context_(std::move(context)),
      mainForm_(mainForm) {
    window_ = context_.MakeWindow([this](TMessage& message) { return WndProc(message); });
    OnTimer(DetectTimerId);
    AfterConstruction();
}

CThrdDetect::~CThrdDetect() {
    Terminate();
    SetEvent(StopEvent);
    // A pass ends within milliseconds of the stop: its only wait, the
    // library lock, watches the stop event. Only a hanging library call can
    // keep it, and nothing it uses may go before it has ended.
    if (!WaitFor(context_.StopBound))
        OutwaitThread(*this, "CThrdDetect::~CThrdDetect TerminateThread");
    window_.reset();
    ClearDevList();
    CloseHandle(StopEvent);
    CloseHandle(DetectEvent);
}

bool CThrdDetect::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_POWER:
        if (message.WParam == PWR_SUSPENDRESUME || message.WParam == PWR_CRITICALRESUME) {
            DebugLog("WM_POWER resume");
            OnResume();
            message.Result = 0;
            return true;
        }
        break;
    case WM_TIMER:
        OnTimer(message.WParam);
        message.Result = 1;
        return true;
    case WM_POWERBROADCAST:
        if (message.WParam == PBT_APMRESUMECRITICAL || message.WParam == PBT_APMRESUMESUSPEND) {
            DebugLog("WM_POWERBROADCAST resume");
            OnResume();
            message.Result = 0;
            return true;
        }
        break;
    case WM_DEVICECHANGE:
        if (message.WParam == DBT_DEVNODES_CHANGED) {
            if (skipDetect_)
                DebugLog("Skip WM_DEVICECHANGE");
            else
                StartDetectTimer();
            message.Result = 1;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CThrdDetect::StartDetectTimer() {
    // Setting a running timer restarts it: a burst of notices gives one pass.
    window_->SetTimer(DetectTimerId, context_.DetectDelay);
}

void CThrdDetect::OnTimer(UINT_PTR id) {
    if (id != DetectTimerId)
        return;
    if (window_)
        window_->KillTimer(DetectTimerId);
    SetEvent(DetectEvent);
}

void CThrdDetect::OnResume() {
    {
        const std::lock_guard guard(devListLock_);
        devList_.clear();
        if (mainForm_ != nullptr)
            mainForm_->Post(ncDeviceEvent, deListCleared);
    }
    StartDetectTimer();
}

void CThrdDetect::GetDevList(TDevInfoList& out) {
    const std::lock_guard guard(devListLock_);
    out.insert(out.end(), devList_.begin(), devList_.end());
}

void CThrdDetect::ClearDevList() {
    const std::lock_guard guard(devListLock_);
    devList_.clear();
}

void CThrdDetect::SetSkipDetect(bool value) {
    skipDetect_ = value;
    if (!value)
        StartDetectTimer();
}

void CThrdDetect::Execute() {
    const HANDLE handles[2] = {StopEvent, DetectEvent};
    while (!Terminated()) {
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
            DetectDevices();
        else
            Terminate(); // the stop event, or a failed wait
    }
}

void CThrdDetect::DetectDevices() {
    TDevInfoList found;
    if (!EnumDetectDev(found))
        return;
    DebugLog("available device %d", static_cast<int>(found.size()));

    // The notice is posted under the list's lock: a resume that empties the
    // list meanwhile reports after this pass, never in between, so the last
    // notice the main window reads always matches the list.
    const std::lock_guard guard(devListLock_);
    bool changed = found.size() != devList_.size();
    for (std::size_t i = 0; !changed && i < devList_.size(); ++i) {
        bool present = false;
        for (const TDevInfo& device : found)
            present = present || SameDevice(device, devList_[i]);
        changed = !present;
    }
    if (!changed)
        return;
    devList_ = std::move(found);
    if (mainForm_ != nullptr)
        mainForm_->Post(ncDeviceEvent, deListChanged);
}

bool CThrdDetect::EnumDetectDev(TDevInfoList& list) {
    WLDevice devices[MaxHWIDs];
    std::memset(devices, 0, sizeof devices);
    int count = context_.Global->ReadHWIDList(devices, MaxHWIDs);
    if (count <= 0)
        count = 1; // one probe with an empty identifier
    if (!LockDll())
        return false;
    try {
        for (int i = 0; i < count; ++i) {
            if (Lib().VantorWL_DevDetect(&devices[i]) == 1) {
                list.push_back(MakeDevInfo(devices[i]));
                break;
            }
        }
    } catch (...) {
        DebugLog("Exception(CThrdDetect::EnumDetectDev)");
    }
    UnlockDll();
    return true;
}

bool CThrdDetect::LockDll() {
    if (Lib().WaitLock(StopEvent))
        return true;
    Terminate();
    SetEvent(StopEvent);
    return false;
}

void CThrdDetect::UnlockDll() {
    Lib().ReleaseLock();
}
