#pragma once
// Fixtures of the detection, connect, services and IP tests: a hidden window
// whose timers run on a clock of the test's own, a scripted adapter library
// (the engine tests' fake with the functions these tests need replaced), and
// a sleeper that notes the engine's sleeps instead of sleeping.

#include "EngineTestSupport.h"
#include "core/UThrdDetect.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace detect_test {

// The detection window's timers on a manual clock. Messages and timers are
// handed to the procedure on the thread that calls Send or Advance.
class ManualWindows {
public:
    ManualWindows();
    ~ManualWindows();
    DetectWindowMaker Maker();
    // Hands a message to the window's procedure; false when it was not
    // handled.
    bool Send(UINT msg, WPARAM wParam, LPARAM lParam = 0);
    // Moves the clock on and fires every timer that falls due on the way.
    void Advance(DWORD ms);
    // The time the timer falls due; -1 when it does not run.
    long long Due(UINT_PTR id);
    long long Now();
    int TimerFirings();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The library answers these tests script, installed over the engine tests'
// fake. Every call is noted, with whether the library lock was held.
struct Script {
    // Detection: plugged adapters by hardware identifier and description.
    std::vector<std::pair<std::string, std::string>> plugged;
    std::vector<std::string> probes; // identifiers handed to DevDetect, in order
    // DevDetect answers after new IP settings: the next results, then 1.
    std::vector<int> redetect;
    bool ipSettingsApplied = false;

    // Apply.
    int applyResult = 1;              // SetWLANStatus
    int linkUp = 1;                   // its output integer
    std::vector<std::string> applied; // SSIDs of the statuses applied

    // Services.
    std::vector<std::uint8_t> survey;         // whole buffer; empty: untouched
    std::map<int, std::vector<int>> channels; // by band
    std::map<int, int> channelCountOverride;  // by band: count answered
    std::vector<int> channelBands;            // bands asked, in order
    std::string channelDomain;                // domain text last handed in
    std::vector<CertInfo> certificates;
    std::optional<int> certificateCount; // answered count; none: the list's size
    bool nullCertificates = false;
    std::vector<std::uint8_t> stations;                       // whole buffer; empty: untouched
    std::vector<std::pair<std::uint32_t, std::uint8_t>> oids; // SetOID calls

    // The pure conversions: each call is noted with whether the library
    // lock was held meanwhile (they must never wait for it).
    struct Conversion {
        std::string name;
        bool lockHeld;
    };
    std::vector<Conversion> conversions;
    int passphraseResult = 1;         // PassphraseToWEPKey's answer
    std::vector<std::string> phrases; // pass phrases handed in, in order

    std::vector<std::string> calls;
    std::vector<std::string> unlocked;
    std::mutex mutex;
    std::condition_variable changed;

    int Count(const std::string& name);
    // Waits until count probes were made (false after 30 s).
    bool WaitForProbes(std::size_t count);
};

Script& TheScript();

// The engine fixture with the script installed over the fake library.
class ScriptedFixture : public engine_test::EngineFixture {
public:
    ScriptedFixture();
    ~ScriptedFixture();
    std::unique_ptr<Script> script = std::make_unique<Script>();
};

// A sleeper for EngineContext::Waiter: single-handle waits (the engine's
// sleeps) are noted and end at once unless the stop event is set; the
// loop's two-handle wait is a real one.
struct Sleeps {
    std::mutex mutex;
    std::vector<DWORD> ms;
    // When set, a sleep blocks until the stop event ends it.
    bool blockUntilStopped = false;
    HANDLE sleeping = nullptr; // set when a blocking sleep begins (if given)
    std::vector<DWORD> Taken();
};
EngineWaiter Sleeper(const std::shared_ptr<Sleeps>& sleeps);

// The keys the scripted library makes of a pass phrase: key i of level
// wep64 (10 hex digits) or wep128 (26), derived from the phrase's bytes.
std::string PhraseKey(const std::string& phrase, int level, int index);

// A survey entry.
NDIS_WLAN_BSSID_EX Site(const char* ssid, std::uint8_t lastMacByte, std::uint32_t privacy = 0,
                        std::int32_t mode = Ndis802_11Infrastructure,
                        std::int32_t type = Ndis802_11OFDM24);

} // namespace detect_test
