// The exported functions of VantorWL.DLL: the library's 48 and the
// simulation's hooks. Each one counts itself with the call monitor, fails
// when a test asked for it, never lets an exception out, and (except the pure
// conversions) runs with the simulator's own mutex held. A checked call
// first waits while vantorsim holds its export.

#define VANTORWL_API __attribute__((visibility("default")))

#include "vendor/include/VantorSim.h"
#include "vendor/include/VantorWL.h"
#include "vendor/sim/CallHold.h"
#include "vendor/sim/CallMonitor.h"
#include "vendor/sim/Regulatory.h"
#include "vendor/sim/SimCrypto.h"
#include "vendor/sim/SimText.h"
#include "vendor/sim/Simulator.h"

#include <cstring>
#include <mutex>

using namespace vantorsim;

namespace {

// A call that the program's library lock must keep apart from the others.
template <typename R, typename Body> R Checked(const char* name, R failure, Body&& body) {
    // The scope opens first and closes last, so waiting for a hold or for the simulator's mutex
    // counts as part of the call when overlaps are recorded. A requested failure returns before
    // the hold and the simulator are reached, but the call has been counted and delayed by then.
    CallScope scope(name, true);
    if (scope.FailRequested()) {
        return failure;
    }
    try {
        // Before the simulator's mutex: a held call keeps only its caller.
        WaitWhileHeld(name);
        Simulator& sim = Simulator::Instance();
        std::lock_guard lock(sim.Mutex());
        return body(sim);
    } catch (...) {
        // An exception must not cross the C interface. It turns into the failure value, so the
        // caller cannot tell it from a requested failure.
        return failure;
    }
}

// A call made without the library lock: start-up calls, hooks, the IP helper.
template <typename R, typename Body> R Unchecked(const char* name, R failure, Body&& body) {
    // Differs from Checked in three ways: the call is not recorded for overlaps, the artificial
    // delay does not apply and a hold does not stop it. It is still counted, can still be made to
    // fail and still takes the simulator's mutex.
    CallScope scope(name, false);
    if (scope.FailRequested()) {
        return failure;
    }
    try {
        Simulator& sim = Simulator::Instance();
        std::lock_guard lock(sim.Mutex());
        return body(sim);
    } catch (...) {
        return failure;
    }
}

// A pure conversion: no shared state at all, callable from any thread.
template <typename R, typename Body> R Pure(const char* name, R failure, Body&& body) {
    // The body gets no simulator and takes no simulator mutex, so a conversion is not blocked by a
    // long call elsewhere. Only the call monitor's own mutex is taken, briefly, for counting.
    CallScope scope(name, false);
    if (scope.FailRequested()) {
        return failure;
    }
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace

extern "C" {

std::int32_t VantorWL_Initial(const char* maker, std::int32_t mode) {
    // __func__ is passed from outside the lambda, where it is the plain export name that the
    // monitor's requests and counts are keyed by. Inside the lambda it would name the lambda's
    // call operator.
    return Unchecked(__func__, 0, [&](Simulator& s) {
        // A null maker is replaced by an empty text, because formatting a null pointer with %s is
        // undefined.
        SimLog("initial: maker '%s', mode %d", maker ? maker : "", mode);
        return s.Initial();
    });
}

std::int32_t VantorWL_EnumAvailableDevice(std::int32_t index, WLDevice* device) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.EnumAvailableDevice(index, device); });
}

std::int32_t VantorWL_DevDetect(WLDevice* device) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.DevDetect(device); });
}

// The result is an NDIS status, where 0 means success. A failure therefore has to be kNdisFailure
// and not the 0 that most other exports use; the same holds for SetOID.
std::int32_t VantorWL_QueryOID(std::uint32_t oid, void* buffer, std::uint32_t length,
                               std::uint32_t* written) {
    return Checked(__func__, kNdisFailure,
                   [&](Simulator& s) { return s.QueryOID(oid, buffer, length, written); });
}

std::int32_t VantorWL_SetOID(std::uint32_t oid, const void* buffer, std::uint32_t length) {
    return Checked(__func__, kNdisFailure,
                   [&](Simulator& s) { return s.SetOID(oid, buffer, length); });
}

std::int32_t VantorWL_SiteSurveyScan() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SiteSurveyScan(); });
}

std::int32_t VantorWL_SiteSurveyGet(void* buffer, std::uint32_t* length) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SiteSurveyGet(buffer, length); });
}

std::uint32_t VantorWL_ChannelToFrequency(std::int32_t channel) {
    // R is deduced from the failure value, so 0u makes the template return the unsigned type of
    // this export.
    return Pure(__func__, 0u, [&] { return ChannelToFrequency(channel); });
}

std::int32_t VantorWL_FrequencyToChannel(std::uint32_t kHz) {
    return Pure(__func__, 0, [&] { return FrequencyToChannel(kHz); });
}

std::int32_t VantorWL_GetWLANStatus(std::int32_t* more, WLStatus* status) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetWLANStatus(more, status); });
}

std::int32_t VantorWL_SetWLANStatus(std::int32_t* result, WLStatus* status) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetWLANStatus(result, status); });
}

// Although it converts, this does not go through Pure: it needs the simulator, so it runs as a
// checked call that can be held, delayed and recorded as an overlap.
std::int32_t VantorWL_WLProfileToWLStatus(const WLProfile* profile, WLStatus* status) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.ProfileToStatus(profile, status); });
}

// Runs unchecked, so a call of it beside a checked one is not reported as an overlap.
std::int32_t VantorWL_SetWLProfileDir(const char* root) {
    return Unchecked(__func__, 0, [&](Simulator& s) { return s.SetProfileDir(root); });
}

std::int32_t VantorWL_GetWLProfile(const char* name, WLProfile* profile) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetProfile(name, profile); });
}

std::int32_t VantorWL_SetWLProfile(const char* name, const WLProfile* profile) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetProfile(name, profile); });
}

std::int32_t VantorWL_EnumWLProfiles(std::int32_t index, char* name) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.EnumProfiles(index, name); });
}

std::int32_t VantorWL_DeleteWLProfile(const char* name) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.DeleteProfile(name); });
}

// Answers 0 whatever the argument, which is also the failure value, so a requested failure shows
// only in the monitor. The call is still counted, held and checked for overlaps like the others.
std::int32_t VantorWL_RegExportProfile(const char*) {
    return Checked(__func__, 0, [&](Simulator&) { return 0; });
}

std::int32_t VantorWL_RegImportProfile(const char*) {
    return Checked(__func__, 0, [&](Simulator&) { return 0; });
}

std::int32_t VantorWL_GetNetworkInfo(NetworkInfo* info) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetNetworkInfo(info); });
}

std::int32_t VantorWL_SetNetworkInfo(const NetworkInfo* info) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetNetworkInfo(info); });
}

std::int32_t VantorWL_StrToIPData(const char* text, std::uint8_t* address) {
    return Pure(__func__, 0, [&] {
        const auto ip = text && address ? ParseIPv4(text) : std::nullopt;
        if (!ip) {
            return 0;
        }
        std::memcpy(address, ip->data(), 4);
        return 1;
    });
}

// The text buffer must have room for kIPTextSize characters, as all of it is cleared before
// anything is written. Only a null text makes the call fail.
std::int32_t VantorWL_IPDataToStr(const std::uint8_t* address, char* text) {
    return Pure(__func__, 0, [&] {
        if (!text) {
            return 0;
        }
        std::memset(text, 0, kIPTextSize);
        if (address && (address[0] | address[1] | address[2] | address[3]) != 0) {
            CopyToField(text, kIPTextSize,
                        FormatIPv4({address[0], address[1], address[2], address[3]}));
        }
        return 1;
    });
}

std::int32_t VantorWL_GetWLANDriverPath(char* path) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetDriverPath(path); });
}

std::int32_t VantorWL_Get_ZeroConfig() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetZeroConfig(); });
}

std::int32_t VantorWL_Set_ZeroConfig(std::int32_t enable) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetZeroConfig(enable); });
}

std::int32_t VantorWL_Set_WZCService(std::int32_t start) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetWZCService(start); });
}

std::int32_t VantorWL_Get_WZCService() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetWZCService(); });
}

std::int32_t VantorWL_PassphraseToWEPKey(const char* phrase, std::int32_t level,
                                         WEPPassphraseKeys* keys) {
    return Pure(__func__, 0, [&] {
        // Only the two known levels are accepted, which lets the later choices treat anything
        // other than wep64 as wep128.
        if (!phrase || !keys || (level != wep64 && level != wep128)) {
            return 0;
        }
        // The sizes are in bits without the 24 bit initialisation vector that WEP adds: 40 bits
        // are the 5 key bytes of wep64, and 104 bits the 13 of wep128.
        const auto set = WepKeysFromPassphrase(phrase, level == wep64 ? 40 : 104);
        if (!set) {
            return 0;
        }
        // The result is built in a local copy and handed over only when complete, so a failed call
        // leaves the caller's structure as it was.
        WEPPassphraseKeys out{};
        out.KeyBytes = level == wep64 ? 5 : 13;
        for (std::size_t i = 0; i < 4; ++i) {
            CopyToField(out.Key[i], sizeof out.Key[i], (*set)[i]);
        }
        *keys = out;
        return 1;
    });
}

std::int32_t VantorWL_GetWLANDomain(char* domain) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetDomain(domain); });
}

std::int32_t VantorWL_SetWLANDomain(const char* domain) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetDomain(domain); });
}

std::int32_t VantorWL_Disconnect() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.Disconnect(); });
}

std::int32_t VantorWL_EnumCertificates(CertInfo** list, std::int32_t kind) {
    // Cleared before Checked, because a requested failure or an exception may return before the
    // simulator touches the list. The caller then finds null and not an old pointer.
    if (list) {
        *list = nullptr;
    }
    return Checked(__func__, 0, [&](Simulator& s) { return s.EnumCertificates(list, kind); });
}

std::int32_t VantorWL_GetAllowedChannel(std::int32_t* channels, std::int32_t band,
                                        const char* domain) {
    // This export and the next share one simulator method; the last argument picks the station
    // list here and the access point list there.
    return Checked(__func__, 0,
                   [&](Simulator& s) { return s.AllowedChannels(channels, band, domain, false); });
}

std::int32_t VantorWL_GetAPAllowedChannel(std::int32_t* channels, std::int32_t band,
                                          const char* domain) {
    return Checked(__func__, 0,
                   [&](Simulator& s) { return s.AllowedChannels(channels, band, domain, true); });
}

std::int32_t VantorWL_GetCurrentProfile(WLProfile* profile) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetCurrentProfile(profile); });
}

// The argument is ignored and no simulator state changes. The answer is 1 unless a failure was
// requested or the call threw.
std::int32_t VantorWL_EnableDevice(std::int32_t) {
    return Checked(__func__, 0, [&](Simulator&) { return 1; });
}

std::int32_t VantorWL_SendUCharToDev(std::uint8_t) {
    return Checked(__func__, 0, [&](Simulator&) { return 1; });
}

std::int32_t VantorWL_IPRelease() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.IPRelease(); });
}

std::int32_t VantorWL_IPRenew() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.IPRenew(); });
}

// The constant 0 equals the failure value, so the result does not show whether a requested failure
// was used up; the two calls after it behave the same way.
std::int32_t VantorWL_GetUSBType() {
    return Checked(__func__, 0, [&](Simulator&) { return 0; });
}

std::int32_t VantorWL_GetGinUSB11() {
    return Checked(__func__, 0, [&](Simulator&) { return 0; });
}

std::int32_t VantorWL_SetGinUSB11(std::int32_t) {
    return Checked(__func__, 0, [&](Simulator&) { return 0; });
}

// No size is passed, so the caller has to supply a buffer large enough for whatever the simulator
// writes.
std::int32_t VantorWL_GetAPStationList(std::uint8_t* stations) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetAPStationList(stations); });
}

std::int32_t VantorWL_GetAPFilterMode() {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetAPFilterMode(); });
}

std::int32_t VantorWL_SetAPFilterMode(std::int32_t mode) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetAPFilterMode(mode); });
}

std::int32_t VantorWL_GetAPFilterList(std::uint8_t* list) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.GetAPFilterList(list); });
}

#ifndef VANTORSIM_WITHOUT_SETAPFILTERLIST
// A build that defines VANTORSIM_WITHOUT_SETAPFILTERLIST lacks this symbol, so a program that
// looks it up by name gets nothing from such a library.
std::int32_t VantorWL_SetAPFilterList(const std::uint8_t* list, std::int32_t count) {
    return Checked(__func__, 0, [&](Simulator& s) { return s.SetAPFilterList(list, count); });
}
#endif

// ---------------------------------------------------------------------------
// Hooks

std::int32_t VantorSim_FailNext(const char* name) {
    // Goes straight to the monitor, as the other monitor hooks do: it is not counted, cannot
    // itself be made to fail and does not wait for the simulator's mutex. A null name and a name
    // that is not an export both give 0.
    return name && CallMonitor::Instance().FailNext(name) ? 1 : 0;
}

std::int32_t VantorSim_SetMoreData(std::int32_t n) {
    return Unchecked(__func__, 0, [&](Simulator& s) {
        s.SetMoreData(n);
        return 1;
    });
}

std::int32_t VantorSim_SetScanScript(const void* entries, std::int32_t count) {
    return Unchecked(__func__, 0, [&](Simulator& s) {
        // A null pointer is accepted only together with a count of zero or less.
        if (count > 0 && !entries) {
            return 0;
        }
        s.SetScanScript(entries, count);
        return 1;
    });
}

std::int32_t VantorSim_DropAdapter(std::int32_t probes) {
    return Unchecked(__func__, 0, [&](Simulator& s) {
        s.DropAdapter(probes);
        return 1;
    });
}

// The monitor limits the value to 0 through 10000, so 20000 is stored as 10000 and the answer is
// still 1. The delay applies to checked calls only.
std::int32_t VantorSim_SetCallDelay(std::int32_t ms) {
    CallMonitor::Instance().SetDelay(ms);
    return 1;
}

// Clears the recorded pairs but not the list of running calls, so a call still in progress can
// overlap with the next one.
std::int32_t VantorSim_ResetOverlaps() {
    CallMonitor::Instance().ResetOverlaps();
    return 1;
}

// A null text or a size of zero or less asks for the number alone.
std::int32_t VantorSim_GetOverlaps(char* text, std::int32_t size) {
    return CallMonitor::Instance().Overlaps(text, size);
}

// The count includes calls that were made to fail, since Enter counts before it looks at the
// request. A null name gives 0, like an export not called yet.
std::int32_t VantorSim_CallCount(const char* name) {
    return name ? CallMonitor::Instance().CallCount(name) : 0;
}

std::int32_t VantorSim_GetDriverFileVersion(const char* path, std::uint32_t* versionMS,
                                            std::uint32_t* versionLS) {
    return Unchecked(__func__, 0,
                     [&](Simulator& s) { return s.DriverFileVersion(path, versionMS, versionLS); });
}

// The IP helper calls stand outside the program's library lock, so they run unchecked and are not
// recorded as overlaps with the exports above.
std::int32_t VantorSimIp_GetAdapters(VantorSimIpAdapter* list, std::int32_t capacity) {
    return Unchecked(__func__, 0, [&](Simulator& s) { return s.IpAdapters(list, capacity); });
}

std::int32_t VantorSimIp_Release(std::int32_t index) {
    return Unchecked(__func__, 0, [&](Simulator& s) { return s.IpRelease(index); });
}

std::int32_t VantorSimIp_Renew(std::int32_t index) {
    return Unchecked(__func__, 0, [&](Simulator& s) { return s.IpRenew(index); });
}

} // extern "C"
