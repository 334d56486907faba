#include "core/Startup.h"
#include "SpineTestSupport.h"
#include "platform/Broadcast.h"
#include "platform/WinMessages.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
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
    const StartupTiming timing_{std::chrono::milliseconds(1), std::chrono::milliseconds(2000)};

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

TEST_F(InstanceProtocol, HungInstanceDelaysBroadcastOnlyByTheBound) {
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    {
        platform::BroadcastListener hung(
            [never](const platform::BroadcastMessage&) {
                const HANDLE events[2] = {never, GetCurrentThreadStopEvent()};
                WaitForMultipleObjects(events[1] ? 2 : 1, events, FALSE, INFINITE);
            },
            "SpineTest");
        ASSERT_TRUE(hung.IsListening());
        const StartupTiming shortBound{std::chrono::milliseconds(1), std::chrono::milliseconds(50)};
        // Only the healthy instance answers; the call returns all the same.
        EXPECT_EQ(BroadcastNotify(global_, ncOpen, shortBound), 1);
    }
    CloseHandle(never);
    EXPECT_EQ(Codes(), std::vector<int>{ncOpen});
}
