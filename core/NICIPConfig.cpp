// CNICAdapter: release and renewal of the adapter's IP address.

#include "core/SimIpBackend.h"
#include "core/UNICAdapter.h"
#include "core/UThreadIPAddr.h"
#include "core/Udebug.h"
#include "core/WLRecords.h"

void CNICAdapter::IPConfig(int flags) {
    DebugLog("IPConfig 0x%x", static_cast<unsigned>(flags));
    if (Global().OSKind >= okWin2000) {
        // The library does it on the calling thread; the pause between the
        // two lets the DHCP server see the release.
        const DllLock lock(*this);
        if (!lock)
            return;
        if ((flags & ipRelease) != 0) {
            Lib().VantorWL_IPRelease();
            if (!SleepUnlessStopped(2000))
                return;
        }
        if ((flags & ipRenew) != 0)
            Lib().VantorWL_IPRenew();
        return;
    }
    try {
        const AnsiString nic = ReadSet(AnsiString(NICKey::NicDesc), TextField(Device.Desc));
        DebugLog("IPConfig NIC: %s", nic.c_str());
        if (!ipBackend_)
            ipBackend_ = CSimIpBackend::Register(Lib());
        // A renewal can take long while no DHCP server answers; the thread is
        // never killed, so a request that finds it still busy is dropped.
        if (!StopIPThread()) {
            DebugLog("IPAddr Thread still running, request skipped");
            return;
        }
        IPThread = std::make_unique<ThreadIPAddr>(nic, flags);
    } catch (...) {
        DebugLog("Exception(CNICAdapter::IPConfig)");
    }
}

bool CNICAdapter::StopIPThread() {
    if (!IPThread)
        return true;
    if (!IPThread->StopAndWait(context_.Timing.IPThreadBound))
        return false;
    IPThread.reset();
    return true;
}
