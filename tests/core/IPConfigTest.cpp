// IP release and renewal: through the library from okWin2000 on, through
// the IP helper on its own thread before.
#include "DetectTestSupport.h"
#include "core/UThreadIPAddr.h"
#include "platform/IpHelper.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

using detect_test::ScriptedFixture;
using detect_test::Sleeps;

namespace {

// The IP helper's adapters; a renewal can be held until a go.
class FakeIpHelper : public platform::IpHelperBackend {
public:
    // The indexes run from 10, not 0, so a call noted as "renew 11" can't be mistaken for a list
    // position. The second and third descriptions differ by a suffix alone, which lets a test see
    // which of two matching adapters is taken.
    std::vector<platform::IpAdapterEntry> Adapters() override {
        std::vector<platform::IpAdapterEntry> list;
        const char* const descriptions[] = {"Realtek PCIe GbE Family Controller",
                                            "Vantor 802.11bg Wireless PCI Adapter",
                                            "Vantor 802.11bg Wireless PCI Adapter #2"};
        for (DWORD i = 0; i < 3; ++i) {
            platform::IpAdapterEntry entry;
            entry.index = 10 + i;
            entry.name = "{ADAPTER-" + std::to_string(i) + "}";
            entry.description = descriptions[i];
            list.push_back(entry);
        }
        return list;
    }
    DWORD ReleaseAddress(DWORD index) override {
        Note("release " + std::to_string(index));
        return NO_ERROR;
    }
    // The call is noted before the hold, so a test that has seen renewing signalled knows this
    // thread is at the hold or about to reach it. The wait has no limit: a test that sets
    // holdRenew has to set go before it waits for the thread.
    DWORD RenewAddress(DWORD index) override {
        Note("renew " + std::to_string(index));
        if (holdRenew)
            WaitForSingleObject(go, INFINITE);
        return NO_ERROR;
    }
    // Hands out a copy made under the mutex, since the IP thread may still be adding calls.
    std::vector<std::string> Calls() {
        const std::lock_guard guard(mutex);
        return calls;
    }

    // A plain bool, so it has to be set before the IP thread starts.
    bool holdRenew = false;
    // Manual reset: once set, go stays set, and a later renewal passes although holdRenew is still
    // true.
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE renewing = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~FakeIpHelper() override {
        CloseHandle(go);
        CloseHandle(renewing);
    }

private:
    // The call is stored before renewing is signalled, so whoever wakes on the event finds it in
    // the list. The rfind at position 0 is a prefix test: "renew 11" signals, "release 11" does
    // not.
    void Note(const std::string& call) {
        {
            const std::lock_guard guard(mutex);
            calls.push_back(call);
        }
        if (call.rfind("renew", 0) == 0)
            SetEvent(renewing);
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

class IPConfig : public testing::Test, public ScriptedFixture {
protected:
    void SetUp() override {
        platform::SetIpHelperBackend(&helper);
        // The id is the one that the settings sections below build on. The upper-case text is part
        // of the descriptions of adapters 11 and 12 once case is ignored.
        script->plugged = {{"PCI\\VEN_1814&DEV_0201", "VANTOR 802.11BG WIRELESS"}};
    }
    void TearDown() override {
        platform::SetIpHelperBackend(nullptr);
        EXPECT_TRUE(script->unlocked.empty());
    }
    // The waiter records into sleeps, which is how a test reads the pauses taken. ipBound limits
    // how long a new request waits for a busy IP thread.
    std::unique_ptr<CNICAdapter> Engine(DWORD ipBound = 1000) {
        EngineContext context;
        context.Waiter = detect_test::Sleeper(sleeps);
        context.Timing.IPThreadBound = ipBound;
        return MakeEngine(0, std::move(context));
    }
    // The IP thread's work, once it has ended.
    std::vector<std::string> Finished(CNICAdapter& engine) {
        // No thread means that nothing was started, and the calls can be read at once. The wait is
        // unbounded, so a held renewal has to be let go first.
        if (engine.IPThread)
            engine.IPThread->WaitFor(INFINITE);
        return helper.Calls();
    }
    std::vector<std::string> LibraryCalls() {
        std::vector<std::string> calls;
        for (const auto& call : script->calls)
            if (call == "IPRelease" || call == "IPRenew")
                calls.push_back(call);
        return calls;
    }

    FakeIpHelper helper;
    std::shared_ptr<Sleeps> sleeps = std::make_shared<Sleeps>();
};

} // namespace

TEST_F(IPConfig, FromWindows2000OnTheLibraryReleasesPausesAndRenewsOnTheCallingThread) {
    struct Case {
        std::int32_t kind;
        int flags;
        std::vector<std::string> calls;
        std::vector<DWORD> sleeps;
    };
    // The pause belongs to the release: a release alone still takes its 2000, a renewal alone
    // takes none.
    const Case cases[] = {
        {okWin2000, ipRelease | ipRenew, {"IPRelease", "IPRenew"}, {2000}},
        {okWinXP, ipRelease | ipRenew, {"IPRelease", "IPRenew"}, {2000}},
        {okWinXP, ipRenew, {"IPRenew"}, {}},
        {okWinXP, ipRelease, {"IPRelease"}, {2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.flags);
        global.OSKind = c.kind;
        auto engine = Engine();
        // Building the engine may already have left entries in both records; clearing them leaves
        // what IPConfig itself does.
        script->calls.clear();
        sleeps->ms.clear();
        engine->IPConfig(c.flags);
        EXPECT_EQ(LibraryCalls(), c.calls);
        EXPECT_EQ(sleeps->Taken(), c.sleeps);
        EXPECT_EQ(engine->IPThread, nullptr);
        EXPECT_TRUE(helper.Calls().empty());
    }
}

TEST_F(IPConfig, BeforeWindows2000TheIPHelperServesTheAdapterThatTheDescriptionNames) {
    struct Case {
        std::int32_t kind;
        const char* settings;
        int flags;
        std::vector<std::string> calls;
    };
    // "wireless pci" is found in the descriptions of 11 and 12, so 11 is used; "GbE" is found in
    // that of 10 alone.
    const Case cases[] = {
        // The detected description, without regard to case, as a part.
        {okWin98, "", ipRelease | ipRenew, {"release 11", "renew 11"}},
        {okUnknown, "", ipRenew, {"renew 11"}},
        // A setting that matches two adapters takes the first.
        {okWin95, "NicDesc=wireless pci\n", ipRelease | ipRenew, {"release 11", "renew 11"}},
        {okWinNT4, "NicDesc=GbE\n", ipRelease, {"release 10"}},
        // Present but empty matches no adapter.
        {okWinMe, "NicDesc=\n", ipRelease | ipRenew, {}},
        {okWin98, "NicDesc=nothing like it\n", ipRelease | ipRenew, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Settings(std::string("[PCI\\VEN_1814&DEV_0201-9999]\n") + c.settings);
        global.OSKind = c.kind;
        // A new helper for each case starts with an empty call list. It dies at the end of the
        // loop body, so the engine and its thread have to be gone by then.
        FakeIpHelper fresh;
        platform::SetIpHelperBackend(&fresh);
        auto engine = Engine();
        engine->IPConfig(c.flags);
        // The thread is expected even where no adapter matches; such a case shows in the empty
        // call list.
        ASSERT_NE(engine->IPThread, nullptr);
        engine->IPThread->WaitFor(INFINITE);
        EXPECT_EQ(fresh.Calls(), c.calls);
        EXPECT_TRUE(LibraryCalls().empty());
        engine.reset();
        platform::SetIpHelperBackend(&helper);
    }
}

TEST_F(IPConfig, ARequestWhileTheIPThreadIsBusyIsSkippedAndTheThreadIsNeverKilled) {
    global.OSKind = okWin98;
    helper.holdRenew = true;
    auto engine = Engine(20);
    engine->IPConfig(ipRelease | ipRenew);
    // Without this wait the second request could come before the thread has reached its renewal.
    ASSERT_EQ(WaitForSingleObject(helper.renewing, 30000), WAIT_OBJECT_0);
    ThreadIPAddr* const busy = engine->IPThread.get();

    engine->IPConfig(ipRelease | ipRenew); // waits its bound, then gives up
    EXPECT_EQ(engine->IPThread.get(), busy);
    EXPECT_FALSE(busy->Finished());

    // From here on renewals pass, including the one asked for below.
    SetEvent(helper.go);
    busy->WaitFor(INFINITE);
    engine->IPConfig(ipRenew); // the ended thread makes room at once
    // Three calls, not five: the skipped request left neither a release nor a renewal behind.
    EXPECT_EQ(Finished(*engine), (std::vector<std::string>{"release 11", "renew 11", "renew 11"}));
}
