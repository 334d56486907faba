/*
 * Checks how COrvelLib looks up the exports of an adapter library by name, initialises it and
 * guards its use with a lock. Most tests give Bind a resolver over a set of static functions,
 * whose answers and counters are static fields that are reset between uses; the later ones load a
 * built library from a private copy. A successful Bind leaves the lock free, a failed one leaves
 * it taken. WaitLock takes it and ReleaseLock gives it back, while a stop event or the end of the
 * process makes a waiter give up.
 */
#include "SpineTestSupport.h"
#include "core/Ucorvellib.h"
#include "platform/ProcessEnd.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// An in-process stand-in for the adapter library: records what the binding
// calls and answers as each test sets it up.
struct FakeLibrary {
    // The state is static because the binding gets bare function pointers, which carry no object
    // with them.
    static inline std::string initialMaker;
    static inline int initialMode = 0;
    static inline int initialCalls = 0;
    static inline int queryResult = 0;
    static inline std::uint32_t mediaState = NdisMediaStateConnected;
    static inline int statusCalls = 0;
    // How many of the coming status calls still report more data; each such call takes one off.
    static inline int moreDataReports = 0;
    static inline char domainFill = 0;

    static void Reset() {
        initialMaker.clear();
        initialMode = initialCalls = statusCalls = moreDataReports = queryResult = 0;
        mediaState = NdisMediaStateConnected;
        domainFill = 0;
    }

    static std::int32_t Initial(const char* maker, std::int32_t mode) {
        initialMaker = maker;
        initialMode = mode;
        ++initialCalls;
        return 1;
    }
    // A nonzero result means failure. The state is written even when queryResult is nonzero, so a
    // binding that looked at the buffer without checking the result would take a failed query for
    // a connected one.
    static std::int32_t QueryOID(std::uint32_t oid, void* buffer, std::uint32_t length,
                                 std::uint32_t* written) {
        if (oid != OID_GEN_MEDIA_CONNECT_STATUS || length != 4)
            return 1;
        std::memcpy(buffer, &mediaState, 4);
        *written = 4;
        return queryResult;
    }
    // The result is the number of the call, so a test can tell whose answer the binding passed on:
    // 1 for the first read, 2 for a repeated one.
    static std::int32_t GetWLANStatus(std::int32_t* more, WLStatus*) {
        ++statusCalls;
        *more = moreDataReports > 0 ? 1 : 0;
        if (moreDataReports > 0)
            --moreDataReports;
        return statusCalls;
    }
    static std::int32_t GetWLANDomain(char* domain) {
        std::memset(domain, domainFill, 256); // no terminator at all
        return 1;
    }
    static void Unused() {}

    // Resolves every name except missing.
    static COrvelLib::Resolver Resolver(const char* missing = "") {
        return [missing](const char* name) -> void* {
            const std::string n = name;
            if (n == missing)
                return nullptr;
            if (n == "VantorWL_Initial")
                return reinterpret_cast<void*>(&Initial);
            if (n == "VantorWL_QueryOID")
                return reinterpret_cast<void*>(&QueryOID);
            if (n == "VantorWL_GetWLANStatus")
                return reinterpret_cast<void*>(&GetWLANStatus);
            if (n == "VantorWL_GetWLANDomain")
                return reinterpret_cast<void*>(&GetWLANDomain);
            // Good enough to be bound and compared with null. An export that a test really calls
            // needs a function of its own here, with the matching signature.
            return reinterpret_cast<void*>(&Unused);
        };
    }
};

class LibraryBinding : public testing::Test {
protected:
    void SetUp() override { FakeLibrary::Reset(); }
};

// A timeout of 0 asks without waiting. On an auto-reset event a positive answer also uses up the
// signal, so it can be asked once.
bool IsSignalled(HANDLE event) {
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

} // namespace

TEST_F(LibraryBinding, BindsAllExportsThenInitialisesAndFreesTheLock) {
    COrvelLib lib;
    ASSERT_TRUE(lib.Bind(FakeLibrary::Resolver()));
    EXPECT_EQ(FakeLibrary::initialCalls, 1);
    EXPECT_EQ(FakeLibrary::initialMaker, "Quillon");
    EXPECT_EQ(FakeLibrary::initialMode, 1);
    // This export is looked up last, so a pointer here shows that the lookup ran to its end.
    EXPECT_NE(lib.VantorWL_SetAPFilterList, nullptr);
    // With no stop event to end it, this wait would hang if Bind had kept the lock.
    EXPECT_TRUE(lib.WaitLock(nullptr));
}

TEST_F(LibraryBinding, MissingLastExportFailsWithoutInitialising) {
    COrvelLib lib;
    EXPECT_FALSE(lib.Bind(FakeLibrary::Resolver("VantorWL_SetAPFilterList")));
    // Initialisation comes after the whole lookup, so one missing name is enough to prevent it.
    EXPECT_EQ(FakeLibrary::initialCalls, 0);
    // Pointers found before the failure stay set; a bound pointer therefore doesn't prove that
    // Bind succeeded.
    EXPECT_NE(lib.VantorWL_GetAPFilterList, nullptr);
    EXPECT_EQ(lib.VantorWL_SetAPFilterList, nullptr);
    // The lock stays taken: a waiter only gets out through its stop event.
    HANDLE stop = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_FALSE(lib.WaitLock(stop));
    CloseHandle(stop);
}

TEST_F(LibraryBinding, MissingMiddleExportLeavesTheLaterOnesUnbound) {
    COrvelLib lib;
    // The lookup ends at the first missing name: what comes before it is bound, what comes after
    // it stays null.
    EXPECT_FALSE(lib.Bind(FakeLibrary::Resolver("VantorWL_GetWLANStatus")));
    EXPECT_NE(lib.VantorWL_FrequencyToChannel, nullptr);
    EXPECT_EQ(lib.VantorWL_SetWLANStatus, nullptr);
    EXPECT_EQ(FakeLibrary::initialCalls, 0);
}

TEST_F(LibraryBinding, LoadOfMissingFileFails) {
    COrvelLib lib;
    EXPECT_FALSE(lib.Load("/nonexistent/VantorWL.DLL"));
    EXPECT_EQ(lib.LibHandle, nullptr);
    // A failed load gives up before the lock event exists.
    EXPECT_EQ(lib.LockEvent, nullptr);
}

TEST_F(LibraryBinding, StopWhileWaitingGivesUpAndLeavesStopSignalled) {
    COrvelLib lib;
    ASSERT_TRUE(lib.Bind(FakeLibrary::Resolver()));
    ASSERT_TRUE(lib.WaitLock(nullptr)); // another user holds the lock
    // With auto-reset, the waiter's own wait uses up the stop signal, so WaitLock has to set it
    // again for others to see. With manual reset it stays set by itself.
    for (const BOOL manualReset : {FALSE, TRUE}) {
        HANDLE stop = CreateEvent(nullptr, manualReset, FALSE, nullptr);
        std::atomic<int> result{-1};
        std::thread waiter([&] { result = lib.WaitLock(stop) ? 1 : 0; });
        // The signal may come before or after the waiter starts to wait; it is kept either way, so
        // the outcome is the same.
        SetEvent(stop);
        waiter.join();
        EXPECT_EQ(result, 0) << manualReset;
        EXPECT_TRUE(IsSignalled(stop)) << manualReset;
        CloseHandle(stop);
    }
    lib.ReleaseLock();
    EXPECT_TRUE(lib.WaitLock(nullptr)); // the holder's release is intact
}

TEST_F(LibraryBinding, OneReleaseLetsExactlyOneOfTwoWaitersThrough) {
    COrvelLib lib;
    ASSERT_TRUE(lib.Bind(FakeLibrary::Resolver()));
    ASSERT_TRUE(lib.WaitLock(nullptr));

    HANDLE stops[2] = {CreateEvent(nullptr, TRUE, FALSE, nullptr),
                       CreateEvent(nullptr, TRUE, FALSE, nullptr)};
    HANDLE passed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> through{0};
    std::thread waiters[2];
    for (int i = 0; i < 2; ++i)
        waiters[i] = std::thread([&, i] {
            // The winner keeps the lock on purpose. A release here could let the other waiter in
            // too and make the count 2.
            if (lib.WaitLock(stops[i])) {
                ++through;
                SetEvent(passed);
            }
        });
    lib.ReleaseLock();
    // The stops have to wait for this: set earlier, they could turn both waiters away and leave
    // the count at 0.
    ASSERT_EQ(WaitForSingleObject(passed, 60000), WAIT_OBJECT_0);
    // The other one can only leave through its stop event now.
    SetEvent(stops[0]);
    SetEvent(stops[1]);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(through, 1);
    for (HANDLE h : {stops[0], stops[1], passed})
        CloseHandle(h);
}

TEST_F(LibraryBinding, StatusReadFollowsMediaStateAndMoreData) {
    // A result of -99 with 0 status calls means that the library wasn't asked for its status at
    // all. More data leads to one further read and no more: with two such reports the second read
    // still announces data, yet the calls stay at 2.
    const struct {
        const char* name;
        int queryResult;
        std::uint32_t mediaState;
        int moreData;
        int result;
        int statusCalls;
    } cases[] = {
        {"media query fails", 1, NdisMediaStateConnected, 0, -99, 0},
        {"not connected", 0, NdisMediaStateDisconnected, 0, -99, 0},
        {"no more data", 0, NdisMediaStateConnected, 0, 1, 1},
        {"more data once", 0, NdisMediaStateConnected, 1, 2, 2},
        {"more data twice", 0, NdisMediaStateConnected, 2, 2, 2},
    };
    for (const auto& c : cases) {
        // SetUp ran once for the whole test, so each case has to clear the counters itself.
        FakeLibrary::Reset();
        FakeLibrary::queryResult = c.queryResult;
        FakeLibrary::mediaState = c.mediaState;
        FakeLibrary::moreDataReports = c.moreData;
        COrvelLib lib;
        ASSERT_TRUE(lib.Bind(FakeLibrary::Resolver()));
        WLStatus status{};
        EXPECT_EQ(lib.GetWLANStatus(status), c.result) << c.name;
        EXPECT_EQ(FakeLibrary::statusCalls, c.statusCalls) << c.name;
    }
}

TEST_F(LibraryBinding, TextOutputIsEndedInsideItsBuffer) {
    COrvelLib lib;
    ASSERT_TRUE(lib.Bind(FakeLibrary::Resolver()));
    FakeLibrary::domainFill = 'F';
    // The fill covers all 256 bytes; the last one has to give way to the terminator, which leaves
    // 255 characters.
    EXPECT_EQ(lib.GetWLANDomainText(), AnsiString(std::string(255, 'F')));
}

namespace {

// A private copy of a built library, so that every load starts fresh.
class RealLibrary : public testing::Test {
protected:
    void SetUp() override {
        bin_ = spine_test::BinDir();
        if (!std::filesystem::exists(bin_ + "/VantorWL.DLL"))
            GTEST_SKIP() << "VantorWL.DLL is not built in this configuration";
        // The environment is set before any test body loads the library, so that it is in place
        // from the load on.
        setenv("VANTORSIM_SCENARIO", (bin_ + "/default.scn").c_str(), 1);
        setenv("VANTORSIM_STATE", (dir_ / "world.state").c_str(), 1);
        setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1);
    }

    // The loader hands back the same instance for a file that is already loaded, while a new file
    // brings its own counters. The target name is fixed and copy_file throws if it exists, so a
    // test can copy once.
    std::string Copy(const std::string& library) {
        const std::string copy = dir_ / "VantorWL.DLL";
        std::filesystem::copy_file(library, copy);
        return copy;
    }

    static int InitialCalls(const COrvelLib& lib) {
        // The simulation's hook: calls of an export since loading.
        using CallCountFn = std::int32_t (*)(const char* name);
        const auto count =
            reinterpret_cast<CallCountFn>(dlsym(lib.LibHandle, "VantorSim_CallCount"));
        // Without the hook the answer is -1, which fails a test that expects 0 calls as well as
        // one that expects 1.
        return count ? count("VantorWL_Initial") : -1;
    }

    std::string bin_;
    spine_test::TempDir dir_;
};

} // namespace

TEST_F(RealLibrary, BindsAllFortyEightAndInitialises) {
    COrvelLib lib;
    ASSERT_TRUE(lib.Load(Copy(bin_ + "/VantorWL.DLL").c_str()));
    EXPECT_NE(lib.VantorWL_SetAPFilterList, nullptr);
    EXPECT_EQ(InitialCalls(lib), 1);
    EXPECT_TRUE(lib.WaitLock(nullptr));
    lib.ReleaseLock();
}

TEST_F(RealLibrary, BuildWithoutLastExportFailsBeforeInitialising) {
    const std::string partial = bin_ + "/../tests/noapfilter/VantorWL.DLL";
    // Checked first because copying a file that isn't there would throw.
    ASSERT_TRUE(std::filesystem::exists(partial));
    COrvelLib lib;
    EXPECT_FALSE(lib.Load(Copy(partial).c_str()));
    // The handle that remains is also what lets InitialCalls ask the library after the failed
    // load.
    EXPECT_NE(lib.LibHandle, nullptr); // stays loaded until the binding goes
    EXPECT_NE(lib.VantorWL_GetAPFilterList, nullptr);
    EXPECT_EQ(lib.VantorWL_SetAPFilterList, nullptr);
    EXPECT_EQ(InitialCalls(lib), 0);
}

// A holder hung inside a library call keeps the lock: once the process ends,
// a waiter gives up after the grace as a stop would, later waiters at once,
// and a lock that is free is still taken.
TEST(LibraryBindingDeathTest, OnceTheProcessEndsAWaitGivesUpOnAHungHolder) {
    // The threadsafe style starts the test program anew for the child, so the end of the process
    // begun there doesn't reach the other tests, and threads they started don't matter to it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 1 if binding or taking the lock failed, 2 if a wait
    // ended differently than expected, 0 if all held. The first wait runs out its grace of 10 and
    // sets stop; the last one succeeds because the lock was released just before it.
    EXPECT_EXIT(
        {
            FakeLibrary::Reset();
            COrvelLib lib;
            if (!lib.Bind(FakeLibrary::Resolver()) || !lib.WaitLock(nullptr))
                std::exit(1);
            lib.EndingGrace = 10;
            platform::BeginProcessEnd(0);
            HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
            const bool first = lib.WaitLock(stop);
            const bool stopSet = IsSignalled(stop);
            lib.EndingGrace = 60000; // a second wait that honoured it would hang
            const bool second = lib.WaitLock(nullptr);
            lib.ReleaseLock();
            const bool free = lib.WaitLock(nullptr);
            std::exit(!first && stopSet && !second && free ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
