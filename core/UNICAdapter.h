#pragma once
// The adapter engine: one per attached adapter, created and deleted by the
// main window. Its thread collects the adapter's status (first after
// 1000 ms, then every 2000 ms) and runs the queued jobs; everything else
// (construction, the profile store, settings, copies of the status) runs on
// the main thread. Every call into the adapter library takes the library
// lock together with the engine's stop event, so a stopping engine never
// blocks; the engine thread is never killed: every wait and sleep it makes
// also watches its stop event.

#include "core/CriticalPoint.h"
#include "core/FuncList.h"
#include "core/KeptPositions.h"
#include "core/NICSettings.h"
#include "core/NotifySink.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"
#include "vcl/Classes.h"
#include "vendor/include/VantorWLTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The engine's time constants and the wait of its loop (tests scale the
// times down or script the wait).
struct EngineTiming {
    DWORD FirstCollect = 1000;  // ms from the start (or a job run) to the first collection
    DWORD CollectPeriod = 2000; // ms between collections afterwards
    DWORD StopBound = 2000;     // ms the destructor waits before it logs and waits on
    DWORD IPThreadBound = 1000; // ms a new IP request or the destructor waits for the IP thread
};
// WaitForMultipleObjects without waitAll.
using EngineWaiter = std::function<DWORD(DWORD count, const HANDLE* handles, DWORD ms)>;

// What an engine works with besides its adapter; the defaults are the
// program's own objects.
struct EngineContext {
    COrvelLib* Lib = &OrvelLib;
    CQVGlobalVar* Global = &GlobalVar;
    EngineTiming Timing;
    EngineWaiter Waiter; // empty: WaitForMultipleObjects
    // The thread waits for Start() instead of starting when the constructor
    // has finished.
    bool Suspended = false;
};

// Owned profile records in display order.
using TProfileList = std::vector<std::unique_ptr<WLProfile>>;

// Results of the engine's list services: copies the caller owns.
using TSiteList = std::vector<NDIS_WLAN_BSSID_EX>;
using TCertList = std::vector<CertInfo>;
using TMacAddress = std::array<std::uint8_t, 6>;
using TStationList = std::vector<TMacAddress>;

// What CNICAdapter::IPConfig does; the pages pass both.
enum IPConfigFlags : int { ipRelease = 1, ipRenew = 2 };

class ThreadIPAddr;
class CSimIpBackend;

class CNICAdapter : public TThread {
public:
    // Runs the initialisation on the calling (main) thread; the thread then
    // starts unless the context asks for it suspended. owner receives the
    // notifications and must outlive the engine.
    CNICAdapter(INotifySink* owner, const TDevInfo& device, ::StartFlags flags,
                EngineContext context = {});
    // Stops the thread and waits for it (never kills it), then frees all.
    ~CNICAdapter() override;

    // The thread's events and its owner.
    const HANDLE StopEvent; // auto-reset; also ends every library-lock wait
    const HANDLE WakeEvent; // auto-reset; set after a job was queued
    const ::StartFlags StartFlags;
    INotifySink* const OwnerWnd;

    // The adapter, and the settings-backed members the pages read.
    TDevInfo DevInfo{};
    WLDevice Device{};
    AnsiString DriverVersion;
    AnsiString DriverFile;
    AnsiString MacAddr;
    AnsiString Domain;
    // Read by the engine thread while the main thread changes it.
    std::atomic<bool> EnableZeroCfg{false};
    bool EnableSoftAP = false;
    bool EnableAntenna = false;
    int SupportMode = 0;
    int DefBand = 0;
    int DefChB = 0;
    int DefChA = 0;
    AnsiString DefProfName;
    AnsiString DefProfSSID;
    int DefAPBand = 0;
    int DefAPChB = 0;
    int DefAPChA = 0;
    AnsiString DefAPProfName;
    AnsiString DefAPProfSSID;
    WLProfile DefProf{};
    WLProfile DefAPProf{};

    // Station and AP profiles in display order (main thread only).
    TProfileList ProfList;
    TProfileList APProfList;

    // The last collected status and network information, the profile
    // waiting to be applied and the one last taken for applying.
    CCriticalPoint<WLStatus> StatusPoint;
    CCriticalPoint<NetworkInfo> NetInfoPoint;
    CCriticalPoint<WLProfile> PendingPoint;
    CCriticalPoint<WLProfile> ActivePoint;

    // Per-device settings (see NICSettings.h).
    template <typename... Args> auto ReadSet(const Args&... args) const {
        return settings_.ReadSet(args...);
    }
    template <typename Key, typename Value>
    void WriteSet(const Key& key, const Value& value) const {
        settings_.WriteSet(key, value);
    }
    // Several device keys ("name=value" items) in one rewrite.
    void WriteSets(const TStringList& values) const { settings_.WriteSets(values); }
    void SetDeleteKey(const AnsiString& key) const { settings_.SetDeleteKey(key); }
    // The keys listed in the adapter's own section, read at once.
    std::vector<AnsiString> DeviceKeys() const { return settings_.DeviceKeys(); }

    // Copies for the pages. GetStatus and GetNetInfo always have a record to
    // copy; GetActiveProfile is false (out untouched) before the first apply.
    void GetStatus(WLStatus* out);
    void GetNetInfo(NetworkInfo* out);
    bool GetActiveProfile(WLProfile* out);

    // The library lock for the calling thread, ended by the engine's stop
    // event: false when the engine is stopping (the calls must be skipped).
    bool LockDll();
    void UnlockDll();

    // One bracket of library calls: holds the lock when it could be taken
    // and releases it on every way out, exceptions included.
    class DllLock {
    public:
        explicit DllLock(CNICAdapter& engine) : engine_(engine), held_(engine.LockDll()) {}
        ~DllLock() {
            if (held_)
                engine_.UnlockDll();
        }
        DllLock(const DllLock&) = delete;
        DllLock& operator=(const DllLock&) = delete;
        explicit operator bool() const { return held_; }

    private:
        CNICAdapter& engine_;
        const bool held_;
    };

    // Queues job (moving a waiting copy to the end) and wakes the thread.
    void QueueJob(TToDoFunc::Method method);

    // The profile store: lists in display order, kept in step with the
    // library and with the order keys "ProfCount"/"Prof%d" and
    // "APProfCount"/"APProf%d". Main thread only.
    bool ReadProfileList(ProfileKind kind, TProfileList& list);
    void GetProfileList(ProfileKind kind, std::vector<WLProfile>& out);
    bool AddProfile(const WLProfile& profile);
    bool UpdateProfile(const WLProfile& profile, const AnsiString& oldName);
    bool DeleteProfile(ProfileKind kind, const AnsiString& name);
    bool IsProfileExist(const AnsiString& name);
    AnsiString GetLastProfName(ProfileKind kind);
    // True (logged) when the start must apply no profile of kind: the store
    // could not be read completely and the profile the start would take (the
    // last station profile; the first AP profile of the order) is one it
    // could not read this time, so another would stand in for it.
    bool StartProfileUnreadable(ProfileKind kind);
    // True when name is held by a stored profile the store could not read
    // this time (its name stays taken, it is not listed).
    bool IsProfileUnread(const AnsiString& name) const;
    // True when the library says now that its store cannot be read
    // completely (asked past the last profile), so that it stores no new
    // profile; when it cannot be asked, whether a list was not read whole.
    bool ProfileStoreIncomplete();
    void GetLastApplyProfile(WLProfile* record);

    // Connect and apply (main thread): the profile is copied as the pending
    // one and applied by the job DoConnect on the engine thread. A profile
    // without a name is ignored (logged).
    void Connect(const WLProfile& profile);
    // Job: applies the pending profile. Every wait in it watches the stop
    // event; the library lock is released and detection resumed on every
    // way out.
    void DoConnect();
    // Hands the adapter to the system's wireless service (true) or takes it
    // back (main thread); the service follows in the job DoSetZeroCfg.
    void WriteUseWZC(bool enable);
    // Job: brings the system's wireless service into line with EnableZeroCfg.
    void DoSetZeroCfg();

    // Services for the pages (main thread). Each library call runs in its
    // own lock bracket; a lock that cannot be taken gives nothing.
    // Asks the library for a new scan; the results are read later.
    void StartSiteSurvey();
    // The entries of the last scan without unnamed, unaddressed and repeated
    // ones, in the library's order (appended to list).
    void GetSiteList(TSiteList& list);
    // A profile for a survey entry, built on DefProf.
    void SiteToProfile(const NDIS_WLAN_BSSID_EX& entry, WLProfile& out);
    // The channels the domain allows for the bands of bandMask that the
    // adapter has; copied to channels only when they fit capacity. Returns
    // the count in either case.
    int GetAllowedCh(int* channels, int capacity, int bandMask);
    int GetSoftAPAllowedCh(int* channels, int capacity, int bandMask);
    // The bands (BandMask) an ad-hoc network of the wireless mode may use.
    int GetUsableAdHocBand(int mode);
    // Setting key, overridden by key "_" Domain (both default true).
    bool IsBandEnable(const AnsiString& key);
    // Certificates of a kind (ckPersonal, ckCA), appended to list.
    void GetCertificateList(TCertList& list, int kind);
    // The stations joined to the soft access point, appended to list.
    void GetStationList(TStationList& list);
    // The antenna (only when EnableAntenna is set).
    void SetAntenna(std::uint8_t mode);

    // The library's pure conversions, forwarded to the library this engine
    // is bound to. They take no lock: the library allows them on any thread
    // at any time, so a page may call them while a job holds the lock.
    // Channel of a centre frequency in kHz, 0 when none.
    std::int32_t FrequencyToChannel(std::uint32_t kHz) const;
    // Centre frequency in kHz of a channel, 0 when unknown.
    std::uint32_t ChannelToFrequency(std::int32_t channel) const;
    // Dotted text of a 4-byte address into a 260-byte buffer, empty for none.
    std::int32_t IPDataToStr(const std::uint8_t* address, char* text) const;
    // The four WEP keys of a pass phrase for level wep64 or wep128; 1 when
    // the key texts in keys are valid.
    std::int32_t PassphraseToWEPKey(const char* phrase, std::int32_t level,
                                    WEPPassphraseKeys* keys) const;

    // Releases and renews the adapter's IP address (IPConfigFlags): from
    // okWin2000 on through the library on the calling thread, else through
    // the IP helper on the IP thread.
    void IPConfig(int flags);
    // The IP thread of the last request on the older systems, or null.
    std::unique_ptr<ThreadIPAddr> IPThread;

    // Loop steps (engine thread).
    void LaunchToDoFunc();
    void CollectStatus();

    // Sleeps ms unless the engine is asked to stop first; false then (the
    // stop request stays visible to every later wait).
    bool SleepUnlessStopped(DWORD ms);

    // Bound against a library or an order count that never ends: far more
    // profiles than a store really holds, so no stored profile is left out.
    static constexpr int MaxProfiles = 65536;
    // Most certificates taken from one library answer.
    static constexpr int MaxCertificates = 1024;

protected:
    void Execute() override;
    // Asks the thread to stop and waits until it has ended; a derived class
    // whose jobs use its own members calls it first in its destructor.
    void StopThread();

    COrvelLib& Lib() const { return *context_.Lib; }
    CQVGlobalVar& Global() const { return *context_.Global; }

private:
    // The channel lists of both kinds: call is the library's function.
    int AllowedChannels(VantorWL_GetAllowedChannel_Fn call, const char* name, int* channels,
                        int capacity, int bandMask);
    // Asks the IP thread to stop and waits for it with the IP bound; true
    // when there is none left (deleted), false when it is still running.
    bool StopIPThread();

    void Initial();
    void InitDefProf();
    void CreateDefaultProfile(ProfileKind kind);
    DWORD Wait(DWORD count, const HANDLE* handles, DWORD ms) const;
    // Marks the thread as stopping and keeps the stop request set.
    void StopRequested();

    TProfileList& ListOf(ProfileKind kind) { return kind == pkAP ? APProfList : ProfList; }
    void EnsureProfileLists();
    WLProfile* FindProfile(ProfileKind kind, const AnsiString& name, int* position = nullptr);
    // The whole order of kind as its order keys hold it: the listed profiles
    // with the kept names in their places.
    std::vector<AnsiString> WholeOrder(ProfileKind kind) const;
    // The section of the last applied profile names it (the key is there).
    bool HasLastApplyName() const;

    const EngineContext context_;
    CDeviceSettings settings_;
    std::unique_ptr<TFuncList> FuncList;
    // The IP helper's view of the simulated library, registered on the first
    // IP request that needs it and removed after the IP thread has ended.
    std::unique_ptr<CSimIpBackend> ipBackend_;

    // An instance started by the service reads no lists at start: the
    // store gives the library the profile root and reads them on first use.
    bool listsLoaded_[2] = {false, false};
    // Per kind: the last read of the store ended before every profile was
    // read, and the order positions kept for the profiles not read.
    bool storeIncomplete_[2] = {false, false};
    CKeptPositions kept_[2];
    bool profileRootGiven_ = false;
};
