/*
 * Runs one wireless adapter. The constructor reads the adapter's data, settings and default
 * profiles on the calling thread and only then starts the engine thread, whose loop collects the
 * status when its wait times out and runs queued jobs when it is woken. Collected records reach
 * other threads as copies through the critical points, followed by a post to the owner. Library
 * calls are made inside DllLock brackets, whose wait a stop request ends. The stop event is
 * auto-reset, so code that consumes it outside the main loop must set it again through
 * StopRequested.
 */
#include "core/UNICAdapter.h"

#include "core/SimIpBackend.h"
#include "core/ThreadBound.h"
#include "core/UThreadIPAddr.h"
#include "core/Udebug.h"
#include "core/Uutility.h"
#include "core/WLRecords.h"
#include "platform/WinSync.h"

#include <cstring>

namespace {

std::unique_ptr<WLStatus> DisconnectedStatus() {
    auto status = std::make_unique<WLStatus>();
    std::memset(status.get(), 0, sizeof(WLStatus));
    status->MediaState = NdisMediaStateDisconnected;
    return status;
}

} // namespace

// settings_ is built from the member context_, not from the parameter, which has been moved from
// by then. This depends on context_ being declared before settings_ in the class.
CNICAdapter::CNICAdapter(INotifySink* owner, const TDevInfo& device, ::StartFlags flags,
                         EngineContext context)
    : TThread(true), StopEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      WakeEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)), StartFlags(flags), OwnerWnd(owner),
      DevInfo(device), context_(std::move(context)), settings_(*context_.Global, device),
      FuncList(std::make_unique<TFuncList>()) {
    DebugLog("CNICAdapter::CNICAdapter()");
    std::memset(&Device, 0, sizeof Device);
    SetTextField(Device.HWID, TextField(DevInfo.HWID));
    // Both points are filled before the thread exists to collect anything, so a page that asks
    // early gets a disconnected status and empty network information.
    StatusPoint.Exchange(DisconnectedStatus());
    NetInfoPoint.Exchange(std::make_unique<NetworkInfo>());
    Initial();
    // Starting last means that Initial fills the members without competing with the engine thread.
    // A job it queued is kept: WakeEvent stays set until the loop's first wait.
    if (!context_.Suspended)
        Start();
}

CNICAdapter::~CNICAdapter() {
    DebugLog("CNICAdapter::~CNICAdapter()");
    // The engine thread has to end first, because its jobs and its loop use the events, the job
    // list and the points released below.
    StopThread();
    // The IP thread is never killed either: past its bound it is waited for,
    // or left behind by a process that is ending.
    if (!StopIPThread()) {
        OutwaitThread(*IPThread, "IPAddr Thread still running, waiting");
        IPThread.reset();
    }
    ipBackend_.reset();
    CloseHandle(StopEvent);
    CloseHandle(WakeEvent);
    FuncList.reset();
    ProfList.clear();
    APProfList.clear();
    StatusPoint.Take();
    NetInfoPoint.Take();
    PendingPoint.Take();
    ActivePoint.Take();
}

void CNICAdapter::StopThread() {
    // The flag reaches a thread that is busy between waits; the event reaches one that is blocked
    // in a wait.
    Terminate();
    SetEvent(StopEvent);
    // The thread is never killed: it watches its stop event in every wait
    // and leaves the library lock on every path, so it ends within
    // milliseconds unless a library call hangs. Nothing it uses may go
    // before it has ended.
    if (!WaitFor(context_.Timing.StopBound))
        OutwaitThread(*this, "CNICAdapter::~CNICAdapter TerminateThread");
}

// ---------------------------------------------------------------------------
// Construction

void CNICAdapter::Initial() {
    DebugLog("CNICAdapter::Initial()");
    {
        // The four library calls of the start share one bracket.
        const DllLock lock(*this);
        // Leaves Initial altogether: when the lock is refused, the settings, default profiles and
        // zero-configuration job below are skipped too, not just the library calls.
        if (!lock)
            return;
        Lib().VantorWL_DevDetect(&Device);
        std::uint8_t mac[6] = {};
        std::uint32_t written = 0;
        if (Lib().VantorWL_QueryOID(OID_802_3_CURRENT_ADDRESS, mac, sizeof mac, &written) != 0)
            std::memset(mac, 0, sizeof mac);
        MacAddr = MacAddressText(mac);
        const AnsiString libraryDomain = Lib().GetWLANDomainText();
        DebugLog("Domain = [%s]", libraryDomain.c_str());
        // The library's domain is only the fallback here; a stored setting takes its place.
        Domain = ReadSet(AnsiString(NICKey::Domain), libraryDomain);
        settings_.SetDomain(Domain);
        const AnsiString driverPath = Lib().GetWLANDriverPathText();
        DriverFile = driverPath.IsEmpty() ? AnsiString() : FindDriverFile(driverPath);
    }
    // Done after the bracket has ended, so the library lock is not held while the file is
    // examined.
    DriverVersion = DriverFile.IsEmpty() ? AnsiString() : GetFileVersionText(DriverFile, 4);

    // One byte less than each field, which leaves room for the terminating zero.
    constexpr int NameBytes = sizeof(WLProfile::ProfileName) - 1;
    constexpr int SsidBytes = sizeof(WLProfile::Ssid1) - 1;
    // A name never ends up empty; an empty SSID is a choice.
    auto name = [this](const NICKey::TextKey& key) {
        const AnsiString value = ReadSet(key);
        return (value.IsEmpty() ? AnsiString(key.Default) : value).LeftBytes(NameBytes);
    };
    SupportMode = ReadSet(NICKey::SupportMode);
    DefBand = ReadSet(NICKey::DefBand);
    DefChB = ReadSet(NICKey::DefChB);
    DefChA = ReadSet(NICKey::DefChA);
    DefProfName = name(NICKey::DefProfName);
    DefProfSSID = ReadSet(NICKey::DefProfSSID).LeftBytes(SsidBytes);
    DefAPBand = ReadSet(NICKey::DefAPBand);
    DefAPChB = ReadSet(NICKey::DefAPChB);
    DefAPChA = ReadSet(NICKey::DefAPChA);
    DefAPProfName = name(NICKey::DefAPProfName);
    DefAPProfSSID = ReadSet(NICKey::DefAPProfSSID).LeftBytes(SsidBytes);

    // Needs the settings read above, and must run before CreateDefaultProfile, which copies the
    // two templates it fills.
    InitDefProf();

    const bool service = (StartFlags & sfService) != 0;
    if (!service)
        CreateDefaultProfile(pkStation);
    EnableSoftAP = ReadSet(NICKey::EnableSoftAP);
    if (!service)
        CreateDefaultProfile(pkAP);
    EnableAntenna = ReadSet(NICKey::EnableAntenna);
    if (!service)
        StartSiteSurvey();

    if (Global().OSKind >= okWinXP) {
        // Set before the job is queued, because DoSetZeroCfg reads the flag on the engine thread.
        EnableZeroCfg = ReadSet(NICKey::EnableZeroCfg);
        QueueJob(&CNICAdapter::DoSetZeroCfg);
    } else {
        EnableZeroCfg = false;
    }
    DebugLog("CNICAdapter::Initial() end");
}

// Reads the list of kind and, when the library holds no profile of that
// kind, stores the default one (built in the global editing profile).
void CNICAdapter::CreateDefaultProfile(ProfileKind kind) {
    TProfileList& list = ListOf(kind);
    list.clear();
    listsLoaded_[kind] = ReadProfileList(kind, list);
    // A list that could not be read, or not read whole, is not known to be
    // empty: a default stored now could replace a profile of the user's, or
    // stand first in the order when the store reads again.
    if (!listsLoaded_[kind] || !ListOf(kind).empty() || storeIncomplete_[kind])
        return;
    // The global editing profile serves as the work area, so whatever it held is overwritten.
    WLProfile& scratch = Global().EditProf;
    const bool ap = kind == pkAP;
    std::memcpy(&scratch, ap ? &DefAPProf : &DefProf, sizeof scratch);
    // The template may carry the device's own ProfName and ProfSSID (APProfName and APProfSSID for
    // an access point). The stored default replaces them with the general default names.
    const AnsiString& name = ap ? DefAPProfName : DefProfName;
    SetTextField(scratch.ProfileName, name);
    SetTextField(scratch.NI.sz_CurProfile, name);
    SetTextField(scratch.Ssid1, ap ? DefAPProfSSID : DefProfSSID);
    AddProfile(scratch);
}

void CNICAdapter::InitDefProf() {
    DebugLog("CNICAdapter::InitDefProf()");
    std::memset(&DefProf, 0, sizeof DefProf);
    std::memset(&DefAPProf, 0, sizeof DefAPProf);

    WLProfile& p = DefProf;
    ClearSecurity(&p);
    p.FuncMode = pkStation;
    p.QosEnabled = 1;
    p.ABGMode = SupportMode;
    p.AdHocBand = DefBand;
    // Only a DefBand of Ndis802_11OFDM5 takes DefChA; any other value takes DefChB.
    p.Channel = DefBand == Ndis802_11OFDM5 ? DefChA : DefChB;
    p.TxRate = 15;
    p.NetworkMode = Ndis802_11Infrastructure;
    // sz_CurProfile is wider than ProfileName but takes the same cut name.
    constexpr int NameBytes = sizeof(WLProfile::ProfileName) - 1;
    const AnsiString name = ReadSet(AnsiString(NICKey::ProfName), DefProfName).LeftBytes(NameBytes);
    SetTextField(p.ProfileName, name);
    SetTextField(p.NI.sz_CurProfile, name);
    SetTextField(p.Ssid1, ReadSet(AnsiString(NICKey::ProfSSID), DefProfSSID));
    p.FragThreshold = 2346;
    p.RTSThreshold = 2347;
    p.PreambleMode = ptAuto;
    p.PowerMode = Ndis802_11PowerModeCAM;
    p.ApplyNetwork = 0;

    // Starts as a copy of the station template, so fields not set again below, such as TxRate,
    // QosEnabled and the thresholds, follow any change made to DefProf above.
    WLProfile& ap = DefAPProf;
    std::memcpy(&ap, &DefProf, sizeof ap);
    ap.FuncMode = pkAP;
    ap.ABGMode = DefAPBand;
    // The channel must match the band: wmBG, for example, takes DefAPChB, while a mode outside
    // these three takes DefAPChA.
    const bool band24 = DefAPBand == wmB || DefAPBand == wmG || DefAPBand == wmBG;
    ap.Channel = band24 ? DefAPChB : DefAPChA;
    const AnsiString apName =
        ReadSet(AnsiString(NICKey::APProfName), DefAPProfName).LeftBytes(NameBytes);
    SetTextField(ap.ProfileName, apName);
    SetTextField(ap.NI.sz_CurProfile, apName);
    SetTextField(ap.Ssid1, ReadSet(AnsiString(NICKey::APProfSSID), DefAPProfSSID));
    ap.AuthenticationMode = Ndis802_11AuthModeOpen;
    ap.PreambleMode = ptLong;
}

// ---------------------------------------------------------------------------
// Library lock, jobs and the loop

bool CNICAdapter::LockDll() {
    // A failed wait is treated as a stop request. The wait may have consumed the stop event, so it
    // is set again for the loop and for later waits.
    if (Lib().WaitLock(StopEvent))
        return true;
    StopRequested();
    return false;
}

void CNICAdapter::UnlockDll() {
    Lib().ReleaseLock();
}

// StopEvent is auto-reset, so the wait that sees it also clears it. Setting it again makes the
// next wait return at once, and the flag ends the loop even if no wait follows.
void CNICAdapter::StopRequested() {
    Terminate();
    SetEvent(StopEvent);
}

DWORD CNICAdapter::Wait(DWORD count, const HANDLE* handles, DWORD ms) const {
    if (context_.Waiter)
        return context_.Waiter(count, handles, ms);
    return WaitForMultipleObjects(count, handles, FALSE, ms);
}

bool CNICAdapter::SleepUnlessStopped(DWORD ms) {
    if (Terminated())
        return false;
    const HANDLE stop[1] = {StopEvent};
    // Anything but a timeout counts as a stop, a failed wait included, so a caller never goes on
    // after a sleep that was cut short.
    if (Wait(1, stop, ms) == WAIT_TIMEOUT)
        return true;
    StopRequested();
    return false;
}

void CNICAdapter::QueueJob(TToDoFunc::Method method) {
    // The job must be in the list before the event is set. In the other order the thread could
    // wake, find the list empty and leave the job lying until the next wake.
    FuncList->AddFunc(TToDoFunc{method, this});
    SetEvent(WakeEvent);
}

void CNICAdapter::Execute() {
    DebugLog("CNICAdapter::Execute()");
    // A send to the window from this thread gives up when the engine stops.
    SetCurrentThreadStopEvent(StopEvent);
    DWORD waitTime = context_.Timing.FirstCollect;
    // When both events are set, the wait reports the lower index, so a stop takes precedence over
    // queued jobs.
    const HANDLE handles[2] = {StopEvent, WakeEvent};
    while (!Terminated()) {
        const DWORD result = Wait(2, handles, waitTime);
        // Asked again after the wait, so that a stop requested meanwhile prevents another job run
        // or collection.
        if (Terminated())
            break;
        if (result == WAIT_OBJECT_0 + 1) {
            // waitTime is unchanged but the wait begins anew: with a 2000 ms period, a job that
            // wakes the thread after 1500 ms puts the next collection 2000 ms after the jobs
            // finish.
            LaunchToDoFunc();
        } else if (result == WAIT_TIMEOUT) {
            CollectStatus();
            waitTime = context_.Timing.CollectPeriod;
        } else {
            break; // the stop event, or a failed wait
        }
    }
    SetCurrentThreadStopEvent(nullptr);
}

void CNICAdapter::LaunchToDoFunc() {
    DebugLog("CNICAdapter::LaunchToDoFunc()");
    // Empties the whole list, because several SetEvent calls made before the thread wakes merge
    // into one wake: three jobs queued during a long one are all run here.
    for (TToDoFunc job = FuncList->PopFunc(); !job.Empty(); job = FuncList->PopFunc())
        job();
}

void CNICAdapter::CollectStatus() {
    // While the flag is set nothing is collected or posted, so the points keep their last records.
    if (EnableZeroCfg)
        return;
    WLStatus status{};
    NetworkInfo info{};
    {
        const DllLock lock(*this);
        if (!lock)
            return;
        try {
            // A failed query is reported as a disconnected adapter rather than as an error, and
            // failed network information as an empty record.
            if (Lib().GetWLANStatus(status) != 1)
                status.MediaState = NdisMediaStateDisconnected;
            if (Lib().VantorWL_GetNetworkInfo(&info) != 1)
                std::memset(&info, 0, sizeof info);
        } catch (...) {
            DebugLog("Exception(CNICAdapter::CollectStatus)");
        }
    }
    // Published once the lock is released, so pages copying a record do not hold up library calls.
    // Both copies come before the post, so the owner finds the new records when it handles the
    // message.
    StatusPoint.CopyIn(status);
    NetInfoPoint.CopyIn(info);
    if (OwnerWnd != nullptr)
        OwnerWnd->Post(ncStatus, 0);
}

void CNICAdapter::GetStatus(WLStatus* out) {
    StatusPoint.CopyOut(out);
}

void CNICAdapter::GetNetInfo(NetworkInfo* out) {
    NetInfoPoint.CopyOut(out);
}

bool CNICAdapter::GetActiveProfile(WLProfile* out) {
    return ActivePoint.CopyOut(out);
}

// ---------------------------------------------------------------------------
// Services the start needs

void CNICAdapter::StartSiteSurvey() {
    const DllLock lock(*this);
    if (lock)
        Lib().VantorWL_SiteSurveyScan();
}

void CNICAdapter::DoSetZeroCfg() {
    DebugLog("CNICAdapter::DoSetZeroCfg()");
    // Read once, so the comparison and the call below agree even if the main thread changes the
    // flag meanwhile.
    const bool wanted = EnableZeroCfg;
    if (Global().OSKind < okWinXP)
        return;
    const DllLock lock(*this);
    if (!lock)
        return;
    constexpr int ServiceRunning = 4;
    const bool running = Lib().VantorWL_Get_WZCService() == ServiceRunning;
    // The service is touched only when its state differs from the wanted one, so running this job
    // again changes nothing.
    if (wanted != running) {
        DebugLog("Set ZeroCfg: %d", wanted ? 1 : 0);
        Lib().VantorWL_Set_WZCService(wanted ? 1 : 0);
    }
}
