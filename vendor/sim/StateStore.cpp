/*
 * Finds, reads and replaces the files that hold the simulated world shared between processes. A
 * StateStore builds the world from a scenario file, keeps the live copy in the state file and
 * saves it through a temporary file and a rename. Open, Reset and Modify use a lock file, while
 * ReloadIfChanged reads without it and compares the text with stateText_, the text this store last
 * took over or saved. The path helpers work from environment variables.
 */
#include "vendor/sim/StateStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorsim {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Reads errno, so it has to run before a close or unlink can overwrite it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Holds an exclusive lock on "<path>.lock" for its lifetime.
class LockFile {
public:
    // Locks a file beside path instead of path itself: each save replaces the state by rename, and
    // a lock on the replaced file would no longer keep out a process that opens the new one. The
    // call waits while another holder has the lock, and a signal during the wait just starts it
    // again.
    explicit LockFile(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~LockFile() {
        if (fd_ >= 0) {
            ::close(fd_); // releases the lock
        }
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) {
        return resolved;
    }
    return path;
}

} // namespace

namespace {

// Whether the entry at path, as lstat saw it (seen), is a directory of this
// user; a link is followed when links allows it. seen becomes what the path
// leads to.
bool OwnDirectory(const std::string& path, struct stat& seen, FolderLinks links,
                  std::string& error) {
    // Remembered before stat overwrites seen with the target's data; the message below still needs
    // it.
    const bool link = S_ISLNK(seen.st_mode);
    if (link && links == FolderLinks::Refuse) {
        error = path + " is a symbolic link";
        return false;
    }
    if (link && ::stat(path.c_str(), &seen) != 0) {
        error = SystemError(path + " is a symbolic link that leads nowhere");
        return false;
    }
    if (!S_ISDIR(seen.st_mode) || seen.st_uid != ::getuid()) {
        error = path + (link ? " is a symbolic link that leads to" : " is") +
                " no directory of this user";
        return false;
    }
    return true;
}

} // namespace

// Creates the last component only, so the parent must exist. An existing entry goes through the
// same checks as a new one, because EEXIST says nothing about what kind of entry it is or who owns
// it.
bool EnsurePrivateDirectory(const std::string& path, FolderLinks links, std::string& error) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = SystemError("cannot create " + path);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        error = SystemError("cannot inspect " + path);
        return false;
    }
    if (!OwnDirectory(path, st, links, error)) {
        return false;
    }
    // 077 picks the rights of group and others: 0755 leaves 055 and is narrowed to 0700, while
    // 0700 leaves 0 and needs no chmod.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        error = SystemError("cannot narrow " + path);
        return false;
    }
    return true;
}

// Looks without creating the folder or changing its mode. Missing sets no error; a link that leads
// nowhere counts as Refused, since lstat finds the link itself.
FolderFound FindPrivateDirectory(const std::string& path, FolderLinks links, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return FolderFound::Missing;
        }
        error = SystemError("cannot inspect " + path);
        return FolderFound::Refused;
    }
    return OwnDirectory(path, st, links, error) ? FolderFound::Directory : FolderFound::Refused;
}

// The first usable variable wins, and the disk is not touched. VANTORSIM_HOME is taken as it
// stands, a relative XDG_DATA_HOME is passed over, and a relative or missing HOME is an error.
std::optional<std::string> DataDirectoryPath(std::string& error) {
    const std::string dir = Env("VANTORSIM_HOME");
    if (!dir.empty()) {
        return dir;
    }
    const std::string base = Env("XDG_DATA_HOME");
    if (!base.empty() && base[0] == '/') {
        return base + "/torvane-sim";
    }
    const std::string home = Env("HOME");
    if (home.empty() || home[0] != '/') {
        error = "neither VANTORSIM_HOME, XDG_DATA_HOME nor HOME is set";
        return std::nullopt;
    }
    return home + "/.local/share/torvane-sim";
}

std::optional<std::string> DataDirectory(std::string& error) {
    const auto dir = DataDirectoryPath(error);
    if (!dir) {
        return std::nullopt;
    }
    const std::string home = Env("HOME");
    // Parents are made for the default place alone; elsewhere they must exist. The two results go
    // unchecked because a missing parent makes EnsurePrivateDirectory fail with its own message.
    if (*dir == home + "/.local/share/torvane-sim") {
        // The parents are ordinary folders of the user; only ours is private.
        ::mkdir((home + "/.local").c_str(), 0700);
        ::mkdir((home + "/.local/share").c_str(), 0700);
    }
    // A data folder kept on another disk through a link is the user's own.
    if (!EnsurePrivateDirectory(*dir, FolderLinks::Follow, error)) {
        return std::nullopt;
    }
    return dir;
}

std::optional<std::string> StatePath(std::string& error) {
    const std::string path = Env("VANTORSIM_STATE");
    if (!path.empty()) {
        return path;
    }
    const auto dir = DataDirectory(error);
    if (!dir) {
        return std::nullopt;
    }
    return *dir + "/world.state";
}

std::string HoldPath(const std::string& statePath) {
    return statePath + ".hold";
}

std::string ScenarioPath(const std::string& folder) {
    const std::string path = Env("VANTORSIM_SCENARIO");
    if (!path.empty()) {
        return path;
    }
    return folder + "/default.scn";
}

// Stamps are compared for equality, so the nanoseconds need no padding. Editing or replacing the
// scenario changes its stamp, and Open then rebuilds the state.
std::string FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot open " + path);
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = SystemError("cannot read " + path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > (16u << 20)) {
            error = path + " is too large";
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

namespace {

// A temporary file is "<target>.tmp.<writer's pid>.<six characters of
// mkstemp>", so a later writer can tell one whose writer is gone.
constexpr const char* kTempInfix = ".tmp.";
constexpr std::size_t kTempRandomLength = 6;
// A writer renames its file within moments; the pid check alone could take
// the file of a live writer in another pid namespace that shares the folder.
constexpr std::time_t kStaleTempAge = 60;

std::string TempPattern(const std::string& path) {
    return path + kTempInfix + std::to_string(::getpid()) + "." +
           std::string(kTempRandomLength, 'X');
}

// The writer's pid when name is a temporary file whose name starts with
// prefix ("<target>.tmp."), else 0. Called for every entry of the folder, so
// it allocates nothing.
pid_t TempWriter(std::string_view name, std::string_view prefix) {
    // The shortest match has one pid digit, a dot and six random characters after the prefix. For
    // prefix "world.state.tmp." (16 characters) and "world.state.tmp.812.a1B2c3" (26), the dot is
    // at 26 - 6 - 1 = 19 and the pid is the three characters from 16: 812.
    if (name.size() <= prefix.size() + 1 + kTempRandomLength || !name.starts_with(prefix)) {
        return 0;
    }
    const std::size_t dot = name.size() - kTempRandomLength - 1;
    if (name[dot] != '.') {
        return 0;
    }
    const std::string_view pid = name.substr(prefix.size(), dot - prefix.size());
    pid_t writer = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), writer);
    // from_chars accepts a minus sign, and kill treats negative numbers as process groups, hence
    // the digit check. Nine digits fit a 32-bit pid.
    if (pid.empty() || pid.size() > 9 || error != std::errc() || end != pid.data() + pid.size() ||
        !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return writer;
}

} // namespace

// Clears what writers that ended before their rename left beside path. A folder that cannot be
// opened gives 0, and a file that cannot be inspected or removed is skipped.
std::size_t RemoveStaleTempFiles(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempInfix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return 0;
    }
    std::size_t removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* d = ::readdir(dir)) {
        const char* const name = d->d_name;
        const pid_t writer = TempWriter(name, prefix);
        // Signal 0 sends nothing and just asks whether the pid exists. ESRCH alone means it is
        // gone; EPERM comes from a live process of another user, whose file stays.
        if (writer <= 0 || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::getuid() || now - st.st_mtime < kStaleTempAge) {
            continue;
        }
        if (::unlinkat(::dirfd(dir), name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

// Readers of path see the old content or the new, never a part. The temporary file lies in the
// same folder because rename cannot cross file systems. If path is a symbolic link, rename
// replaces the link, not its target.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    RemoveStaleTempFiles(path);
    std::string temp = TempPattern(path);
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0) {
        error = SystemError("cannot create a file beside " + path);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked: if it takes 4096 of 10000, the next turn offers
        // the other 5904.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = SystemError("cannot write " + temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = SystemError("cannot write " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    // By now fsync has succeeded, so the new name does not appear before the data has been
    // flushed.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = SystemError("cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

StateStore::StateStore(std::string statePath, std::string scenarioPath)
    : statePath_(std::move(statePath)), scenarioPath_(Absolute(scenarioPath)) {}

std::optional<World> StateStore::LoadScenario(std::string& error) const {
    const auto text = ReadFile(scenarioPath_, error);
    if (!text) {
        return std::nullopt;
    }
    std::string parseError;
    auto world = ParseWorld(*text, parseError);
    if (!world) {
        error = scenarioPath_ + ": " + parseError;
        return std::nullopt;
    }
    world->scenarioPath = scenarioPath_;
    world->scenarioStamp = FileStamp(scenarioPath_);
    world->generation = 0;
    world->resumes = 0;
    return world;
}

bool StateStore::Save(World& world, std::string& error) {
    std::string text = SerializeWorld(world);
    if (!WriteFileAtomically(statePath_, text, error)) {
        return false;
    }
    // Remembered after a successful write alone, so ReloadIfChanged does not take this store's own
    // save for a change from outside.
    stateText_ = std::move(text);
    return true;
}

// Takes the saved state when its scenario path and stamp still match; if the scenario was edited,
// the live changes are given up and the world is built from it again. The lock covers reading and
// writing, so of two processes starting together the second finds the state the first has saved.
std::optional<World> StateStore::Open(std::string& error) {
    LockFile lock(statePath_);
    if (!lock.Held()) {
        error = SystemError("cannot lock " + statePath_);
        return std::nullopt;
    }
    std::string ignored;
    // A failed read is no error here: on the first run there is no state yet.
    if (const auto text = ReadFile(statePath_, ignored)) {
        std::string parseError;
        auto world = ParseWorld(*text, parseError);
        // A state that does not parse holds live changes nobody can read: it
        // is reported and left for the user, never silently rebuilt.
        if (!world) {
            error = statePath_ + ": " + parseError + " (\"vantorsim reset\" starts afresh)";
            return std::nullopt;
        }
        if (world->scenarioPath == scenarioPath_ &&
            world->scenarioStamp == FileStamp(scenarioPath_)) {
            stateText_ = *text;
            return world;
        }
    }
    auto world = LoadScenario(error);
    if (!world || !Save(*world, error)) {
        return std::nullopt;
    }
    return world;
}

// Does not look at the present state, so it also replaces one that Open refuses to parse.
std::optional<World> StateStore::Reset(std::string& error) {
    LockFile lock(statePath_);
    auto world = LoadScenario(error);
    if (!world || !Save(*world, error)) {
        return std::nullopt;
    }
    return world;
}

// Edits the state as it is on disk, not a World held in memory, so changes saved by other
// processes are kept. When edit returns false nothing is written. edit must not call Modify, Open
// or Reset for the same state: it would wait for the lock this call holds. Save records the new
// text, so ReloadIfChanged on this store does not report the edit.
bool StateStore::Modify(const std::function<bool(World&, std::string&)>& edit, std::string& error) {
    LockFile lock(statePath_);
    if (!lock.Held()) {
        error = SystemError("cannot lock " + statePath_);
        return false;
    }
    const auto text = ReadFile(statePath_, error);
    if (!text) {
        return false;
    }
    std::string parseError;
    auto world = ParseWorld(*text, parseError);
    if (!world) {
        error = statePath_ + ": " + parseError;
        return false;
    }
    if (!edit(*world, error)) {
        return false;
    }
    ++world->generation;
    return Save(*world, error);
}

bool StateStore::ReloadIfChanged(World& world) {
    // The content decides, not the file's times: two replacements within one
    // tick of the file system clock can leave size, time and even the inode
    // number as they were.
    std::string error;
    // No lock is needed, since a rename shows either the whole old file or the whole new one. An
    // unreadable file keeps the present world.
    const auto text = ReadFile(statePath_, error);
    if (!text || *text == stateText_) {
        return false;
    }
    stateText_ = *text; // a broken file is not parsed again until it changes
    auto fresh = ParseWorld(*text, error);
    if (!fresh) {
        return false;
    }
    // world is replaced after a successful parse alone; a broken file leaves the last good one in
    // use.
    world = std::move(*fresh);
    return true;
}

} // namespace vantorsim
