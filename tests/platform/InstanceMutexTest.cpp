/*
 * Exercises named mutexes as a lock shared between processes, where the last error, not the
 * handle, tells a fresh name from a taken one. Peer processes create a mutex and report that error
 * as a line, while the test calls CreateMutex in its own process. The later cases prepare the lock
 * folder by hand before the first CreateMutex and check whether it is refused or has its mode
 * corrected.
 */
#include "PeerProcess.h"
#include "TempRuntimeDir.h"

#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// These match the peer's report exactly, so a free name reads "mutex 0".
const std::string kHeld = "mutex " + std::to_string(ERROR_SUCCESS);
const std::string kExists = "mutex " + std::to_string(ERROR_ALREADY_EXISTS);

class InstanceMutex : public ::testing::Test {
protected:
    TempRuntimeDir runtime;
};

TEST_F(InstanceMutex, SecondProcessSeesTheNameTakenButNotAnotherName) {
    HANDLE mine = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // The handle in this process stays open until both peers have answered, as closing it sooner
    // would free the name.
    PeerProcess same({"mutex", "Quillon_Mutex"});
    EXPECT_EQ(same.ReadLine(), kExists);
    PeerProcess other({"mutex", "Other_Mutex"});
    EXPECT_EQ(other.ReadLine(), kHeld);
    CloseHandle(mine);
}

TEST_F(InstanceMutex, NameIsFreeAgainWhenTheHolderIsKilled) {
    PeerProcess holder({"mutex", "Quillon_Mutex"});
    ASSERT_EQ(holder.ReadLine(), kHeld);

    // A taken name still yields a handle, which has to be closed; closing it must not free the
    // holder's name.
    HANDLE refused = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(refused);

    // Kill also waits for the child, so the process is gone before the name is tried again.
    holder.Kill(); // SIGKILL: no clean-up code runs
    HANDLE taken = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(taken);
}

TEST_F(InstanceMutex, SameProcessHandlesExcludeEachOtherUntilClosedOrReleased) {
    HANDLE first = CreateMutex(nullptr, TRUE, "Quillon_Mutex");
    ASSERT_NE(first, nullptr);
    HANDLE second = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The second handle never gained ownership, so it cannot release what the first one holds.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(second);

    ASSERT_TRUE(ReleaseMutex(first));
    // Releasing is enough to free the name here, even though the first handle is still open.
    HANDLE third = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(third);
    CloseHandle(first);

    HANDLE fourth = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fourth);
}

TEST_F(InstanceMutex, RefusesNamesThatAreNoPlainFileName) {
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        // Clears the code left by the previous name, so that each pass proves its own error.
        SetLastError(0);
        EXPECT_EQ(CreateMutex(nullptr, FALSE, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << name;
    }
    EXPECT_EQ(CreateMutex(nullptr, FALSE, nullptr), nullptr);
}

TEST_F(InstanceMutex, LockFolderIsPrivate) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(mutex, nullptr);
    struct stat info {};
    // lstat does not follow a symbolic link, so the directory check below applies to the entry
    // itself.
    ASSERT_EQ(::lstat(runtime.Folder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    CloseHandle(mutex);
}

TEST_F(InstanceMutex, UntrustedLockFolderIsRefused) {
    // A symbolic link in place of the folder.
    ASSERT_EQ(::symlink("/tmp", runtime.Folder().c_str()), 0);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "Quillon_Mutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The link has to go first, or mkdir on the same path would fail.
    ASSERT_EQ(::unlink(runtime.Folder().c_str()), 0);

    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another owner needs root to make";
    ASSERT_EQ(::mkdir(runtime.Folder().c_str(), 0700), 0);
    ASSERT_EQ(::chown(runtime.Folder().c_str(), 65534, 65534), 0);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "Quillon_Mutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(InstanceMutex, WideFolderIsNarrowed) {
    ASSERT_EQ(::mkdir(runtime.Folder().c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, for example 0777 to 0755 under 022; chmod sets the wide
    // mode exactly.
    ASSERT_EQ(::chmod(runtime.Folder().c_str(), 0777), 0);
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Quillon_Mutex");
    ASSERT_NE(mutex, nullptr);
    struct stat info {};
    ASSERT_EQ(::lstat(runtime.Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    CloseHandle(mutex);
}

} // namespace
