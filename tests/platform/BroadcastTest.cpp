#include "PeerProcess.h"
#include "TempRuntimeDir.h"

#include "platform/ProcessEnd.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::BroadcastMessage;
using platform::BroadcastWire;

// A sender waits this long for answers where a test counts them: healthy
// receivers answer long before it, however loaded the machine, and the pass
// of a test never waits for it.
constexpr auto kAnswerBound = 60s;
// The bound the hanging receiver costs; too short for the healthy one to be
// sure to answer within it on a loaded machine, so nothing depends on that.
constexpr auto kSmallBound = 200ms;

// Collects what an in-process listener hands on.
class Inbox {
public:
    void Put(const BroadcastMessage& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
        arrived_.notify_all();
    }
    std::optional<BroadcastMessage> Take(std::chrono::milliseconds bound = 60s) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, bound, [&] { return !messages_.empty(); }))
            return std::nullopt;
        const BroadcastMessage message = messages_.front();
        messages_.pop_front();
        return message;
    }
    platform::BroadcastListener::Callback Callback() {
        return [this](const BroadcastMessage& message) { Put(message); };
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<BroadcastMessage> messages_;
};

BroadcastWire NotifyWire(const std::string& name, std::uint64_t code) {
    BroadcastWire wire{};
    wire.magic = platform::kBroadcastMagic;
    std::strncpy(wire.name, name.c_str(), sizeof(wire.name) - 1);
    wire.wParam = code;
    return wire;
}

BroadcastWire StandardWire(std::uint32_t message, std::uint64_t wParam) {
    BroadcastWire wire{};
    wire.magic = platform::kBroadcastMagic;
    wire.message = message;
    wire.wParam = wParam;
    return wire;
}

// Sends raw bytes to the one socket of channel in folder; returns the
// answer byte, or 0 when the listener hung up without one.
char SendRaw(const std::string& folder, const std::string& channel, const void* data,
             std::size_t size) {
    std::string path;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(channel + "."))
            path = entry.path().string();
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    char answer = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, data, size, MSG_NOSIGNAL) >= 0) {
        timeval bound{60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
        if (::recv(fd, &answer, 1, 0) != 1)
            answer = 0;
    }
    ::close(fd);
    return answer;
}

class Broadcast : public ::testing::Test {
protected:
    TempRuntimeDir runtime;
};

TEST_F(Broadcast, ReachesEveryInstanceOfTheChannelAndNoOther) {
    PeerProcess alpha1({"listen", "Alpha"});
    PeerProcess alpha2({"listen", "Alpha"});
    PeerProcess beta({"listen", "Beta"});
    // A channel whose name extends the other's must not be confused with it.
    PeerProcess alphaLonger({"listen", "Alpha.1"});
    for (PeerProcess* peer : {&alpha1, &alpha2, &beta, &alphaLonger})
        ASSERT_EQ(peer->ReadLine(), "ready");

    const UINT notify = RegisterWindowMessage("alpha_notifymsg");
    EXPECT_EQ(platform::BroadcastPost("Alpha", {notify, 1, 0}, kAnswerBound), 2);
    // The receivers register the name as they know it; case does not matter.
    EXPECT_EQ(alpha1.ReadLine(), "got alpha_notifymsg 1 0");
    EXPECT_EQ(alpha2.ReadLine(), "got alpha_notifymsg 1 0");

    EXPECT_EQ(platform::BroadcastDeviceNotice("Alpha", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED,
                                              kAnswerBound),
              2);
    EXPECT_EQ(alpha1.ReadLine(), "got 537 7 0");
    EXPECT_EQ(alpha2.ReadLine(), "got 537 7 0");

    EXPECT_TRUE(beta.Silent(100ms));
    EXPECT_TRUE(alphaLonger.Silent(0ms));
}

TEST_F(Broadcast, HangingReceiverCostsTheSenderOnlyTheBound) {
    PeerProcess hung({"hang", "Gamma"});
    PeerProcess healthy({"listen", "Gamma"});
    ASSERT_EQ(hung.ReadLine(), "ready");
    ASSERT_EQ(healthy.ReadLine(), "ready");

    const UINT notify = RegisterWindowMessage("Gamma_NotifyMsg");
    const auto start = std::chrono::steady_clock::now();
    const int answered = platform::BroadcastPost("Gamma", {notify, 9, 0}, kSmallBound);
    const auto spent = std::chrono::steady_clock::now() - start;
    // The hung receiver never answers, so the sender waits out the bound;
    // that it returns at all is the point (the upper limit only guards a
    // hang). The healthy answer may come too late on a loaded machine; the
    // hung one is never counted.
    EXPECT_GE(spent, kSmallBound);
    EXPECT_LT(spent, kSmallBound + 60s);
    EXPECT_TRUE(answered == 0 || answered == 1) << answered;
    // Both got the message: it is sent to everyone before any answer is
    // awaited.
    EXPECT_EQ(hung.ReadLine(), "got Gamma_NotifyMsg 9 0");
    EXPECT_EQ(healthy.ReadLine(), "got Gamma_NotifyMsg 9 0");
}

// Idle connections, far more than a backlog holds, do not shut out a sender
// that speaks: it is answered while they still wait.
TEST_F(Broadcast, FloodOfIdleConnectionsDoesNotLoseAMessage) {
    Inbox inbox;
    platform::BroadcastListener listener(inbox.Callback(), "Flood");
    ASSERT_TRUE(listener.IsListening());
    std::string path;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Folder()))
        if (entry.path().filename().string().starts_with("Flood."))
            path = entry.path().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            break;
        }
        idle.push_back(fd);
    }
    EXPECT_GT(idle.size(), 16u);
    EXPECT_EQ(platform::BroadcastDeviceNotice("Flood", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED,
                                              kAnswerBound),
              1);
    EXPECT_TRUE(inbox.Take());
    for (const int fd : idle)
        ::close(fd);
}

TEST_F(Broadcast, MutexHeldIsSeenWithoutTakingIt) {
    EXPECT_FALSE(platform::IsMutexHeld("Quillon_Mutex")) << "no lock file yet";
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(platform::IsMutexHeld("Quillon_Mutex"));
    CloseHandle(mutex);
    EXPECT_FALSE(platform::IsMutexHeld("Quillon_Mutex"));
    mutex = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the query took nothing";
    CloseHandle(mutex);
}

TEST_F(Broadcast, SocketOfAnEndedInstanceIsRemoved) {
    ASSERT_TRUE(platform::EnsurePrivateDirectory(runtime.Folder()));
    const std::string stale = runtime.Folder() + "/Alpha.999999.0.sock";
    {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd); // bound, never listened: what a crash leaves
    }
    Inbox inbox;
    platform::BroadcastListener live(inbox.Callback(), "Alpha");
    ASSERT_TRUE(live.IsListening());

    EXPECT_EQ(platform::BroadcastDeviceNotice("Alpha", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND,
                                              kAnswerBound),
              1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    ASSERT_TRUE(inbox.Take());
}

TEST_F(Broadcast, ListenerIgnoresMalformedAndUnacceptedDataAndCarriesOn) {
    Inbox inbox;
    platform::BroadcastListener listener(inbox.Callback(), "Alpha");
    ASSERT_TRUE(listener.IsListening());
    const std::string folder = runtime.Folder();

    const char garbage[] = "not a broadcast";
    EXPECT_EQ(SendRaw(folder, "Alpha", garbage, sizeof(garbage)), 0);
    BroadcastWire wrongMagic = StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    wrongMagic.magic ^= 1;
    EXPECT_EQ(SendRaw(folder, "Alpha", &wrongMagic, sizeof(wrongMagic)), 0);
    char longer[sizeof(BroadcastWire) + 8] = {};
    const BroadcastWire good = StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    std::memcpy(longer, &good, sizeof(good));
    EXPECT_EQ(SendRaw(folder, "Alpha", longer, sizeof(longer)), 0);
    EXPECT_EQ(SendRaw(folder, "Alpha", &good, sizeof(good) - 1), 0);
    // Well formed, but not a message that crosses instances.
    const BroadcastWire other = StandardWire(WM_USER, 0);
    EXPECT_EQ(SendRaw(folder, "Alpha", &other, sizeof(other)), 0);

    EXPECT_EQ(SendRaw(folder, "Alpha", &good, sizeof(good)), 'A');
    const auto message = inbox.Take();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, WM_DEVICECHANGE);
    EXPECT_FALSE(inbox.Take(0ms));
}

TEST_F(Broadcast, ListenerIgnoresAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root";
    Inbox inbox;
    platform::BroadcastListener listener(inbox.Callback(), "Alpha");
    ASSERT_TRUE(listener.IsListening());
    // Open the way that the private folder normally bars, so that only the
    // receiver's own check stands between the other user and the handler.
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(runtime.Folder().c_str(), 0755), 0);
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Folder()))
        ASSERT_EQ(::chmod(entry.path().c_str(), 0777), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const BroadcastWire wire = StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
        ::_exit(SendRaw(runtime.Folder(), "Alpha", &wire, sizeof(wire)) == 'A' ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user was answered";
    EXPECT_FALSE(inbox.Take(0ms));
}

TEST_F(Broadcast, ListenerStopsWhileItsHandlerWaitsOnTheStopEvent) {
    std::mutex mutex;
    std::condition_variable entered;
    bool inHandler = false;
    DWORD waitResult = 0;
    std::thread sender;
    {
        platform::BroadcastListener listener(
            [&](const BroadcastMessage&) {
                {
                    std::lock_guard lock(mutex);
                    inHandler = true;
                }
                entered.notify_all();
                // What a cross-thread SendMessage does: wait for the reply or
                // for this thread's stop event.
                waitResult = WaitForSingleObject(GetCurrentThreadStopEvent(), INFINITE);
            },
            "Alpha");
        ASSERT_TRUE(listener.IsListening());
        sender = std::thread([] {
            platform::BroadcastDeviceNotice("Alpha", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
        });
        std::unique_lock lock(mutex);
        entered.wait(lock, [&] { return inHandler; });
    } // the destructor sets the stop event and joins
    sender.join();
    EXPECT_EQ(waitResult, WAIT_OBJECT_0);
}

TEST(BroadcastRules, DecodeKeepsOnlyWhatCrossesInstances) {
    struct Case {
        const char* what;
        BroadcastWire wire;
        bool accepted;
    };
    BroadcastWire pointerParam = StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    pointerParam.lParam = 0x1234;
    BroadcastWire unterminated = NotifyWire("Alpha_NotifyMsg", 1);
    std::memset(unterminated.name, 'x', sizeof(unterminated.name));
    BroadcastWire standardWithName = StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    std::strcpy(standardWithName.name, "Alpha_NotifyMsg");
    const Case cases[] = {
        {"open code", NotifyWire("Alpha_NotifyMsg", 1), true},
        {"close code", NotifyWire("ALPHA_NOTIFYMSG", 9), true},
        {"other code", NotifyWire("Alpha_NotifyMsg", 5), false},
        {"other channel", NotifyWire("Beta_NotifyMsg", 1), false},
        {"other registered name", NotifyWire("Alpha_Other", 1), false},
        {"device change", StandardWire(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED), true},
        {"device arrival (pointer lParam kind)", StandardWire(WM_DEVICECHANGE, 0x8000), false},
        {"resume", StandardWire(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC), true},
        {"power setting change", StandardWire(WM_POWERBROADCAST, 0x8013), false},
        {"timer", StandardWire(WM_TIMER, 1), false},
        {"non-zero lParam", pointerParam, false},
        {"unterminated name", unterminated, false},
        {"standard number with a name", standardWithName, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DecodeBroadcast(c.wire, "Alpha").has_value(), c.accepted) << c.what;

    // A registered message arrives under this process's own number.
    const auto decoded = platform::DecodeBroadcast(NotifyWire("Alpha_NotifyMsg", 1), "Alpha");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->message, RegisterWindowMessage("Alpha_NotifyMsg"));
}

TEST(BroadcastRules, BadChannelOrUnknownMessageIsAnError) {
    TempRuntimeDir runtime;
    EXPECT_EQ(platform::BroadcastDeviceNotice("../x", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // A number in the registered range that was never registered has no name.
    EXPECT_EQ(platform::BroadcastPost("Alpha", {0xFFF0, 1, 0}), -1);
    platform::BroadcastListener listener([](const BroadcastMessage&) {}, "a/b");
    EXPECT_FALSE(listener.IsListening());
    EXPECT_EQ(listener.Error(), ERROR_INVALID_NAME);
    // No listener at all: nobody reached, no error.
    EXPECT_EQ(platform::BroadcastDeviceNotice("Alpha", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED), 0);
}

// A runtime folder so long that a socket path in it does not fit a socket
// address is named as such, not as a name of wrong syntax.
TEST(BroadcastRules, RuntimeFolderTooLongForASocketPathSaysSo) {
    TempRuntimeDir runtime;
    const std::string deep = runtime.Path() + "/" + std::string(100, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    EXPECT_FALSE(platform::CheckListenerSocketRoom("Alpha"));
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    // A start asks before it makes anything, and is told the same.
    const auto early = platform::CheckListenerSocketRoom("Alpha");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->directory, deep + "/torvane");
    EXPECT_FALSE(std::filesystem::exists(deep + "/torvane"));
    platform::BroadcastListener listener([](const BroadcastMessage&) {}, "Alpha");
    EXPECT_FALSE(listener.IsListening());
    EXPECT_EQ(listener.Error(), ERROR_FILENAME_EXCED_RANGE);
    const std::string text = listener.ErrorText();
    EXPECT_EQ(text.rfind("the socket path \"" + deep + "/torvane/", 0), 0u) << text;
    EXPECT_NE(text.find(" is too long for a socket ("), std::string::npos) << text;
    // The folder the user can change is named, and the one made in it too.
    EXPECT_NE(text.find("; at most 107 fit): set XDG_RUNTIME_DIR to a shorter folder than \"" +
                        deep + "\" (the sockets go into \"" + deep + "/torvane\")."),
              std::string::npos)
        << text;
    // Other failures read as the system's text, without its line break.
    platform::BroadcastListener badName([](const BroadcastMessage&) {}, "a/b");
    EXPECT_EQ(badName.ErrorText(), "The filename, directory name, or volume label syntax is "
                                   "incorrect.");
}

} // namespace

// A process that ends without waiting for a thread held in a call (its
// threads are never killed) removes its socket all the same: a sender must
// not find the socket of an instance that is gone.
TEST(BroadcastRulesDeathTest, AnEndWithoutWaitingLeavesNoSocket) {
    // Forked, not started afresh: the child uses the runtime folder made here.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempRuntimeDir runtime;
    EXPECT_EXIT(
        {
            platform::BroadcastListener listener([](const BroadcastMessage&) {}, "Alpha");
            if (!listener.IsListening())
                std::exit(2);
            platform::BeginProcessEnd(4);
            platform::EndProcessNow();
        },
        testing::ExitedWithCode(4), "");
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Folder()))
        sockets += entry.is_socket() ? 1 : 0;
    EXPECT_EQ(sockets, 0);
}
