#include "core/Startup.h"
#include "SpineTestSupport.h"
#include "platform/Broadcast.h"
#include "platform/WinMessages.h"
#include "platform/WinMutex.h"
#include "platform/WinSync.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using spine_test::TempDir;

TEST(Startup, ParseCommandLine) {
    const struct {
        std::vector<const char*> args;
        StartFlags flags;
    } cases[] = {
        {{}, 0},
        {{"/Close"}, sfClose},
        {{"/close"}, sfClose},
        {{"/CLOSE"}, sfClose},
        {{"/Closex"}, 0},
        {{"-Close"}, 0},
        {{" /Close"}, 0},
        {{"/UI", "/TrayIcon"}, 12},
        {{"/trayicon", "/ui"}, 12},
        {{"/UI", "/UI", "/ui"}, sfUI},
        {{"/Service", "other", "/Close"}, sfService | sfClose},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"/opt/Torvane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        StartFlags flags = -1;
        ParseCommandLine(flags, static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(flags, c.flags) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

namespace {

// A private runtime folder, a profile root of its own and a listening
// instance that counts the NotifyMsg codes it receives.
class InstanceProtocol : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime_ = old ? old : "";
        hadRuntime_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
        global_.ProfRoot = "SpineTest";
        global_.MutexName = "SpineTest_Mutex";
        global_.NotifyMsgName = "SpineTest_NotifyMsg";
        NotifyMsg = RegisterWindowMessage("SpineTest_NotifyMsg");
        listener_ = std::make_unique<platform::BroadcastListener>(
            [this](const platform::BroadcastMessage& message) {
                std::lock_guard lock(mutex_);
                if (message.message == NotifyMsg)
                    codes_.push_back(static_cast<int>(message.wParam));
            },
            "SpineTest");
        ASSERT_TRUE(listener_->IsListening());
    }
    void TearDown() override {
        listener_.reset();
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    std::vector<int> Codes() {
        std::lock_guard lock(mutex_);
        return codes_;
    }

    TempDir dir_;
    CQVGlobalVar global_;
    // The answers of healthy instances are counted within a bound that only a
    // hang exceeds; a passing test never waits for it.
    const StartupTiming timing_{std::chrono::milliseconds(1), std::chrono::seconds(60)};

private:
    std::string oldRuntime_;
    bool hadRuntime_ = false;
    std::unique_ptr<platform::BroadcastListener> listener_;
    std::mutex mutex_;
    std::vector<int> codes_;
};

} // namespace

TEST_F(InstanceProtocol, FirstStartOwnsSecondHandsOverWithCodeOne) {
    HANDLE first = nullptr;
    ASSERT_EQ(CreateInstanceMutex(global_, first, timing_), InstanceMutexResult::Owned);
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(Codes().empty());

    HANDLE second = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(CreateInstanceMutex(global_, second, timing_), InstanceMutexResult::HandedOver);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Codes(), std::vector<int>{ncOpen});

    CloseHandle(first);
    HANDLE third = nullptr;
    EXPECT_EQ(CreateInstanceMutex(global_, third, timing_), InstanceMutexResult::Owned);
    CloseHandle(third);
}

TEST_F(InstanceProtocol, MutexRefusedTwiceAsksOnceToCloseAndGivesUp) {
    // A folder where the mutex's lock file belongs: the name cannot be taken.
    std::filesystem::create_directories(dir_.Path() / "torvane" / "SpineTest_Mutex.lock");
    HANDLE mutex = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(CreateInstanceMutex(global_, mutex, timing_), InstanceMutexResult::Refused);
    EXPECT_EQ(mutex, nullptr);
    EXPECT_EQ(Codes(), std::vector<int>{ncClose});
}

TEST_F(InstanceProtocol, BroadcastOfOtherProfileRootIsNotReceived) {
    CQVGlobalVar other;
    other.ProfRoot = "SpineOther";
    const UINT saved = NotifyMsg;
    NotifyMsg = RegisterWindowMessage("SpineOther_NotifyMsg");
    EXPECT_EQ(BroadcastNotify(other, ncClose, timing_), 0);
    NotifyMsg = saved;
    EXPECT_EQ(BroadcastNotify(global_, ncClose, timing_), 1);
    EXPECT_EQ(Codes(), std::vector<int>{ncClose});
}

// A hung instance never answers: the broadcast waits out its bound for it and
// returns. Whether the healthy instance's answer beats a bound this short
// depends on the machine's load, so only what holds on any machine is
// asserted: the call returns, the hung instance is not counted, and the
// healthy instance got the code (the other tests count healthy answers).
TEST_F(InstanceProtocol, HungInstanceDelaysBroadcastOnlyByTheBound) {
    using namespace std::chrono_literals;
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Declared before the hung instance, so that on a failure the instance
    // ends first and a call still waiting for it returns.
    std::future<int> sent;
    {
        platform::BroadcastListener hung(
            [never](const platform::BroadcastMessage&) {
                const HANDLE events[2] = {never, GetCurrentThreadStopEvent()};
                WaitForMultipleObjects(events[1] ? 2 : 1, events, FALSE, INFINITE);
            },
            "SpineTest");
        ASSERT_TRUE(hung.IsListening());
        const StartupTiming shortBound{1ms, 50ms};
        const auto start = std::chrono::steady_clock::now();
        sent = std::async(std::launch::async,
                          [&] { return BroadcastNotify(global_, ncOpen, shortBound); });
        // Without the bound the call would wait for the hung instance until
        // it ends; the minute only guards against that.
        ASSERT_EQ(sent.wait_for(60s), std::future_status::ready);
        EXPECT_GE(std::chrono::steady_clock::now() - start, shortBound.broadcastBound);
        const int answered = sent.get();
        EXPECT_TRUE(answered == 0 || answered == 1) << answered;
    }
    CloseHandle(never);
    testsupport::WaitUntil([&] { return !Codes().empty(); });
    EXPECT_EQ(Codes(), std::vector<int>{ncOpen});
}

// "/Close" meets an instance that holds the instance mutex but does not
// listen yet (it is still starting): it asks again until the instance
// listens, and that instance gets the request; with nobody listening by the
// bound it reports that no instance answered.
TEST_F(InstanceProtocol, CloseWaitsForAnInstanceStillStarting) {
    using namespace std::chrono_literals;
    CQVGlobalVar starting;
    starting.ProfRoot = "SpineStarting";
    starting.MutexName = "SpineStarting_Mutex";
    const UINT saved = NotifyMsg;
    NotifyMsg = RegisterWindowMessage("SpineStarting_NotifyMsg");
    HANDLE mutex = CreateMutex(nullptr, FALSE, starting.MutexName.c_str());
    ASSERT_NE(mutex, nullptr);

    StartupTiming shortBound = timing_;
    shortBound.startingBound = 50ms;
    shortBound.startingRetry = 1ms;
    EXPECT_EQ(CloseRunningInstances(starting, shortBound), 1);

    StartupTiming longBound = timing_;
    longBound.startingBound = 60s;
    longBound.startingRetry = 1ms;
    std::future<int> closing =
        std::async(std::launch::async, [&] { return CloseRunningInstances(starting, longBound); });
    std::atomic<int> received{0};
    platform::BroadcastListener late(
        [&](const platform::BroadcastMessage& message) {
            if (message.message == NotifyMsg && message.wParam == ncClose)
                ++received;
        },
        "SpineStarting");
    ASSERT_TRUE(late.IsListening());
    ASSERT_EQ(closing.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(closing.get(), 0);
    EXPECT_EQ(received.load(), 1);
    CloseHandle(mutex);
    NotifyMsg = saved;
}
