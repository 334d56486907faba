// CNICAdapter: connect and apply; hand-over to the system's wireless service.

#include "core/UNICAdapter.h"
#include "core/UThrdDetect.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"

#include <cstring>

namespace {

constexpr const char* EditingProfileName = "(EditingProfile)";
constexpr int MaxRedetects = 10;
constexpr DWORD RedetectWait = 1000;
constexpr DWORD SettleWait = 1000;

// Device-change notices are dropped while a profile is applied (new network
// settings can make the adapter go and come back); the pause ends on every
// way out of the apply, which restarts the detection timer.
class DetectionPause {
public:
    DetectionPause() : detect_(ThrdDetect) {
        if (detect_ != nullptr)
            detect_->SetSkipDetect(true);
    }
    ~DetectionPause() {
        if (detect_ != nullptr)
            detect_->SetSkipDetect(false);
    }
    DetectionPause(const DetectionPause&) = delete;
    DetectionPause& operator=(const DetectionPause&) = delete;

private:
    CThrdDetect* const detect_;
};

} // namespace

void CNICAdapter::Connect(const WLProfile& profile) {
    // Every profile the user can store or pick has a name; a nameless one is
    // a record nothing was loaded into. Applied, it would be recorded as the
    // last profile and blank "LastProf" and "LastApplyProf".
    if (TextField(profile.ProfileName).IsEmpty()) {
        DebugLog("CNICAdapter::Connect() profile without a name ignored");
        return;
    }
    // A profile still waiting is replaced: only the newest request counts.
    PendingPoint.Exchange(std::make_unique<WLProfile>(profile));
    QueueJob(&CNICAdapter::DoConnect);
}

void CNICAdapter::DoConnect() {
    DebugLog("CNICAdapter::DoConnect()");
    std::unique_ptr<WLProfile> taken = PendingPoint.Take();
    if (!taken)
        return;
    WLProfile profile;
    std::memcpy(&profile, taken.get(), sizeof profile);
    ActivePoint.Exchange(std::move(taken));

    // Declared before the lock bracket, so the lock is released first.
    const DetectionPause pause;
    // Sent before the lock is taken: the main thread may be waiting for the
    // lock itself. The send gives up when the engine is asked to stop.
    if (OwnerWnd != nullptr)
        OwnerWnd->Send(ncApplyStart, profile.FuncMode);
    if (Terminated())
        return;

    const DllLock lock(*this);
    if (!lock)
        return;
    try {
        if (profile.ApplyNetwork != 0) {
            NetworkInfo current;
            std::memset(&current, 0, sizeof current);
            Lib().VantorWL_GetNetworkInfo(&current);
            if (!Global().SameNetworkInfo(&profile.NI, &current)) {
                DebugLog("set IP");
                Lib().VantorWL_SetNetworkInfo(&profile.NI);
                // The adapter restarts with the new settings; the apply goes
                // on after ten tries even when it has not come back.
                WLDevice device;
                std::memcpy(&device, &Device, sizeof device);
                for (int i = 0; i < MaxRedetects; ++i) {
                    if (Lib().VantorWL_DevDetect(&device) == 1)
                        break;
                    if (!SleepUnlessStopped(RedetectWait))
                        return;
                }
            }
        }
        WLStatus status;
        std::memset(&status, 0, sizeof status);
        Lib().VantorWL_WLProfileToWLStatus(&profile, &status);
        // Whatever the adapter took is the user's last choice, even when the
        // link does not come up at once (out of range, slow to join, a wrong
        // key): the link page shows the link state, and the next start
        // applies what the user chose last.
        std::int32_t linkUp = 0;
        if (Lib().VantorWL_SetWLANStatus(&linkUp, &status) != 1)
            return;
        const AnsiString name = TextField(profile.ProfileName);
        if (name != EditingProfileName)
            WriteSet(AnsiString(profile.FuncMode == pkStation ? NICKey::LastProf.Name
                                                              : NICKey::LastAPProf.Name),
                     name);
        Global().ProfToIniFile(&profile, "LastApplyProf");
        SleepUnlessStopped(SettleWait);
    } catch (...) {
        DebugLog("Exception(CNICAdapter::DoConnect)");
    }
}

void CNICAdapter::WriteUseWZC(bool enable) {
    DebugLog("CNICAdapter::WriteUseWZC()");
    if (Global().OSKind < okWinXP || enable == EnableZeroCfg)
        return;
    EnableZeroCfg = enable;
    DebugLog("EnableZeroCfg %d", enable ? 1 : 0);
    QueueJob(&CNICAdapter::DoSetZeroCfg);
    WriteSet(AnsiString(NICKey::EnableZeroCfg.Name), enable);
    if (OwnerWnd != nullptr)
        OwnerWnd->Send(ncZeroCfg, enable ? 1 : 0);
}
