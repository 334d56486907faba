// The simulated library's profile store on its own: listing follows what
// another process changes between calls, opens each file a bounded number of
// times, and a damaged file loses no more than what is damaged.

#include "SimTestSupport.h"
#include "vendor/sim/ProfileStore.h"
#include "vendor/sim/SimText.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <vector>

namespace vantorsim {

// The library's log lines, kept by the test in place of the log file.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

void SimLog(const char* format, ...) {
    char line[1024];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LoggedLines().emplace_back(line);
}

// Names how the stores follow the folder in test listings and failures.
void PrintTo(ProfileIndex::Notices notices, std::ostream* os) {
    *os << (notices == ProfileIndex::Notices::Use ? "change notices" : "folder stamp");
}

} // namespace vantorsim

namespace simtest {
namespace {

using vantorsim::LoggedLines;
using vantorsim::ProfileIndex;
using vantorsim::ProfileStore;

constexpr const char* kSecret = "wpa phrase Harbour-77";

WLProfile WithSecret(std::uint8_t channel) {
    WLProfile p{};
    p.Channel = channel;
    vantorsim::CopyToField(p.Ssid1, sizeof p.Ssid1, "CafeNet");
    vantorsim::CopyToField(p.WPAPassphrase, sizeof p.WPAPassphrase, kSecret);
    return p;
}

std::vector<std::string> Names(ProfileStore& store) {
    std::vector<std::string> names;
    for (int i = 0;; ++i) {
        const auto name = store.NameAt(i);
        if (!name) {
            return names;
        }
        names.push_back(*name);
    }
}

ProfileIndex::Options Following(ProfileIndex::Notices notices) {
    ProfileIndex::Options options;
    options.notices = notices;
    return options;
}

std::size_t LinesWith(const std::string& part) {
    std::size_t n = 0;
    for (const std::string& line : LoggedLines()) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Two stores on one folder stand for two processes; both follow the folder
// by change notices, or both by its stamp alone.
class SimProfileIndex : public testing::TestWithParam<ProfileIndex::Notices> {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        fs::create_directories(dir_.Path() / "home");
        LoggedLines().clear();
        ASSERT_TRUE(mine_.SetRoot(dir_ / "home", "Quillon"));
        ASSERT_TRUE(other_.SetRoot(dir_ / "home", "Quillon"));
    }

    // The file of the one stored profile whose name is name.
    fs::path FileOf(const std::string& name) {
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "home/profiles")) {
            if (entry.is_regular_file() &&
                ReadText(entry.path()).compare(20, name.size(), name) == 0) {
                return entry.path();
            }
        }
        return {};
    }

    // mine_'s clocks run ahead of the system's by this much: moving them on
    // makes the folder's stamp old enough to trust without waiting.
    ProfileIndex::Options MineAhead() {
        ProfileIndex::Options options = Following(GetParam());
        options.clock.wall = [this] {
            timespec now = ProfileIndex::SystemNow();
            now.tv_sec += mineAheadSeconds_;
            return now;
        };
        options.clock.elapsed = [this] {
            return ProfileIndex::SystemElapsed() + mineAheadSeconds_ * 1'000'000'000;
        };
        return options;
    }

    TempDir dir_;
    std::int64_t mineAheadSeconds_ = 0;
    ProfileStore mine_{MineAhead()};
    ProfileStore other_{Following(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Notices, SimProfileIndex,
                         testing::Values(ProfileIndex::Notices::Use, ProfileIndex::Notices::Ignore),
                         [](const auto& info) {
                             return info.param == ProfileIndex::Notices::Use ? "ChangeNotices"
                                                                             : "FolderStamp";
                         });

TEST_P(SimProfileIndex, ListingSeesWhatAnotherProcessChangesBetweenCalls) {
    for (const char* name : {"A", "B", "C", "D"}) {
        ASSERT_TRUE(mine_.Set(name, WithSecret(1)));
    }
    EXPECT_EQ(Names(mine_), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(mine_.NameAt(1), "B");

    // In the middle of an enumeration: an add and a delete.
    ASSERT_TRUE(other_.Set("E", WithSecret(2)));
    ASSERT_TRUE(other_.Delete("b"));
    EXPECT_EQ(mine_.NameAt(1), "C");
    EXPECT_EQ(mine_.NameAt(3), "E");
    EXPECT_EQ(mine_.NameAt(4), std::nullopt);

    // Removed and stored again it goes last; replaced it keeps its place
    // and shows the name as last given.
    ASSERT_TRUE(other_.Delete("A"));
    ASSERT_TRUE(other_.Set("A", WithSecret(3)));
    ASSERT_TRUE(other_.Set("c", WithSecret(4)));
    EXPECT_EQ(Names(mine_), (std::vector<std::string>{"c", "D", "E", "A"}));
    // A profile stored now goes after the other process's.
    ASSERT_TRUE(mine_.Set("F", WithSecret(5)));
    EXPECT_EQ(Names(other_), (std::vector<std::string>{"c", "D", "E", "A", "F"}));

    // The whole folder removed and made again.
    fs::remove_all(dir_.Path() / "home/profiles");
    EXPECT_EQ(Names(mine_), std::vector<std::string>{});
    ASSERT_TRUE(other_.SetRoot(dir_ / "home", "Quillon"));
    ASSERT_TRUE(other_.Set("G", WithSecret(6)));
    EXPECT_EQ(Names(mine_), std::vector<std::string>{"G"});
}

TEST_P(SimProfileIndex, ListingAndReadingOpenEachFileABoundedNumberOfTimes) {
    constexpr int kCount = 60;
    std::vector<std::string> stored;
    for (int i = 0; i < kCount; ++i) {
        stored.push_back("Site " + std::to_string(i));
        ASSERT_TRUE(other_.Set(stored.back(), WithSecret(1)));
    }
    if (GetParam() == ProfileIndex::Notices::Ignore) {
        // The stamp alone tells nothing of a change of its own clock tick:
        // until it is old enough every listing reads the folder again.
        mineAheadSeconds_ = 10;
    }
    EXPECT_EQ(Names(mine_), stored);
    EXPECT_EQ(Names(mine_), stored);
    EXPECT_EQ(mine_.FilesOpened(), std::uint64_t{kCount}) << "each head once";

    // What the engine's start does: each name, then its record.
    for (int i = 0; i < kCount; ++i) {
        WLProfile p{};
        ASSERT_TRUE(mine_.Get(*mine_.NameAt(i), p));
        EXPECT_STREQ(p.WPAPassphrase, kSecret);
    }
    EXPECT_EQ(mine_.FilesOpened(), std::uint64_t{2 * kCount});

    if (GetParam() == ProfileIndex::Notices::Use) {
        // Storing: the file itself, and the one stored before it anew.
        const std::uint64_t before = other_.FilesOpened();
        for (int i = 0; i < kCount; ++i) {
            ASSERT_TRUE(other_.Set("More " + std::to_string(i), WithSecret(2)));
        }
        EXPECT_LE(other_.FilesOpened() - before, std::uint64_t{2 * kCount});
    }
}

// A damage done to Cafe's file and whether the profile is still listed (with
// its record and empty secrets) or is no profile (kept, not listed).
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    bool listed;
};

TEST_P(SimProfileIndex, DamagedFileLosesOnlyWhatIsDamagedAndIsKeptAndLogged) {
    // The head: magic, sequence, name length, "Cafe"; then the record; then
    // the sealed list, whose first word is the length of the first field.
    constexpr std::size_t kLengthWord = 8 + 8;
    constexpr std::size_t kSealed = 8 + 8 + 4 + 4 + sizeof(WLProfile);
    const std::vector<Damage> damages = {
        {"first length word of the sealed list changed",
         [](std::string& f) { f[kSealed] = '\x7F'; }, true},
        {"sealed list cut short", [](std::string& f) { f.resize(f.size() - 7); }, true},
        {"bytes after the sealed list", [](std::string& f) { f += "trailing"; }, true},
        {"sealed list missing", [](std::string& f) { f.resize(kSealed); }, true},
        {"magic damaged", [](std::string& f) { f[3] = 'X'; }, false},
        {"name length beyond the file", [](std::string& f) { f[kLengthWord + 3] = '\x40'; }, false},
        {"record cut short", [](std::string& f) { f.resize(kSealed - 100); }, false},
        {"empty file", [](std::string& f) { f.clear(); }, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        fs::remove_all(dir_.Path() / "home/profiles");
        ASSERT_TRUE(mine_.SetRoot(dir_ / "home", "Quillon"));
        const WLProfile cafe = WithSecret(9);
        ASSERT_TRUE(mine_.Set("Cafe", cafe));
        ASSERT_TRUE(mine_.Set("Next", WithSecret(3)));
        EXPECT_EQ(Names(mine_).size(), 2u);
        LoggedLines().clear();

        const fs::path file = FileOf("Cafe");
        std::string text = ReadText(file);
        d.apply(text);
        WriteText(file, text); // in place, as an editor or a bad disk would

        WLProfile got{};
        if (d.listed) {
            EXPECT_EQ(Names(mine_), (std::vector<std::string>{"Cafe", "Next"}));
            ASSERT_TRUE(mine_.Get("Cafe", got));
            WLProfile want = cafe;
            std::memset(want.WPAPassphrase, 0, sizeof want.WPAPassphrase);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "the record, secrets empty";
            EXPECT_EQ(LinesWith("sealed secrets damaged"), 1u);
            // Stored again, it keeps its place and its secrets read again.
            ASSERT_TRUE(mine_.Set("Cafe", cafe));
            ASSERT_TRUE(mine_.Get("Cafe", got));
            EXPECT_STREQ(got.WPAPassphrase, kSecret);
            EXPECT_EQ(mine_.NameAt(0), "Cafe");
        } else {
            EXPECT_EQ(Names(mine_), std::vector<std::string>{"Next"});
            EXPECT_EQ(Names(mine_), std::vector<std::string>{"Next"});
            EXPECT_FALSE(mine_.Get("Cafe", got));
            EXPECT_EQ(ReadText(file), text) << "the damaged file is kept as it is";
            EXPECT_EQ(LinesWith("not listed"), 1u) << "logged once while it stays as it is";
            EXPECT_EQ(LinesWith("cannot be read"), 1u);
        }
        for (const std::string& line : LoggedLines()) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
            EXPECT_NE(line.find(file.filename().string()), std::string::npos) << line;
        }
    }
}

} // namespace
} // namespace simtest

namespace simtest {
namespace {

// Runs body on a thread and waits a bounded time, so that a listing that
// blocks fails the test instead of hanging it; release unblocks it until it ends.
bool FinishesInTime(const std::function<void()>& body, const std::function<void()>& release) {
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        return true;
    }
    do {
        release();
    } while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
    return false;
}

// An entry named like a profile that is no profile file: what takes Cafe's
// place, and whether storing Cafe replaces it (a regular file that is no
// profile) or is refused (anything else is not the store's to destroy).
struct Foreign {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool replacedBySet = false;
};

TEST_P(SimProfileIndex, EntriesThatAreNoProfileFilesNeverBlockAndAreKeptAndLoggedOnce) {
    const std::vector<Foreign> foreign = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"directory", [](const fs::path& f) { fs::create_directory(f); }},
        {"symbolic link to a profile",
         [this](const fs::path& f) { fs::create_symlink(FileOf("Next"), f); }},
        {"sparse file claiming a 4 GiB name",
         [](const fs::path& f) {
             std::string head = std::string("VWLPRF02") + std::string(8, '\0');
             const std::uint32_t length = 0xFFFFFF00u;
             head.append(reinterpret_cast<const char*>(&length), 4);
             WriteText(f, head);
             fs::resize_file(f, std::uintmax_t{8} << 30);
         },
         true},
        {"name one byte longer than the record's name field",
         [this](const fs::path& f) {
             std::string text = ReadText(FileOf("Next"));
             const std::uint32_t length = sizeof(WLProfile::ProfileName);
             std::string head = text.substr(0, 16);
             head.append(reinterpret_cast<const char*>(&length), 4);
             head += std::string(length, 'N') + text.substr(20 + 4);
             WriteText(f, head);
         },
         true},
    };
    for (const Foreign& entry : foreign) {
        SCOPED_TRACE(entry.what);
        fs::remove_all(dir_.Path() / "home/profiles");
        ASSERT_TRUE(mine_.SetRoot(dir_ / "home", "Quillon"));
        ASSERT_TRUE(other_.SetRoot(dir_ / "home", "Quillon"));
        ASSERT_TRUE(other_.Set("Cafe", WithSecret(1)));
        ASSERT_TRUE(other_.Set("Next", WithSecret(2)));
        const fs::path file = FileOf("Cafe");
        fs::remove(file);
        entry.make(file);
        LoggedLines().clear();
        mineAheadSeconds_ = 10;

        std::vector<std::string> first, second;
        WLProfile got{};
        bool gotCafe = true, setCafe = false;
        const auto release = [&] {
            // A writer lets a blocked open of the FIFO go on.
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        };
        ASSERT_TRUE(FinishesInTime(
            [&] {
                first = Names(mine_);
                second = Names(mine_);
                gotCafe = mine_.Get("Cafe", got);
            },
            release))
            << "a listing or Get blocked";
        EXPECT_EQ(first, std::vector<std::string>{"Next"});
        EXPECT_EQ(second, std::vector<std::string>{"Next"});
        EXPECT_FALSE(gotCafe);
        EXPECT_EQ(LinesWith("not listed"), 1u) << "logged once while it stays as it is";
        EXPECT_GE(LinesWith(file.filename().string()), 1u);
        ASSERT_TRUE(FinishesInTime([&] { setCafe = mine_.Set("Cafe", WithSecret(3)); }, release))
            << "a Set blocked";
        EXPECT_EQ(setCafe, entry.replacedBySet);
        if (entry.replacedBySet) {
            EXPECT_EQ(Names(mine_), (std::vector<std::string>{"Next", "Cafe"}));
        } else {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << "kept on disk";
            EXPECT_EQ(Names(mine_), std::vector<std::string>{"Next"});
        }
        for (const std::string& line : LoggedLines()) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        }
    }
}

// The data folder swapped for another by renaming it (a restore from a
// backup, a sync tool): the running process lists what the path now holds,
// its own new profile included.
TEST_P(SimProfileIndex, DataFolderReplacedByRenameIsFollowed) {
    ASSERT_TRUE(mine_.Set("Before", WithSecret(1)));
    EXPECT_EQ(Names(mine_), std::vector<std::string>{"Before"});
    ProfileStore restored{Following(GetParam())};
    fs::create_directories(dir_.Path() / "restored");
    ASSERT_TRUE(restored.SetRoot(dir_ / "restored", "Quillon"));
    ASSERT_TRUE(restored.Set("Restored", WithSecret(2)));

    fs::rename(dir_.Path() / "home", dir_.Path() / "home-old");
    fs::rename(dir_.Path() / "restored", dir_.Path() / "home");
    mineAheadSeconds_ = 10;
    EXPECT_EQ(Names(mine_), std::vector<std::string>{"Restored"});
    ASSERT_TRUE(mine_.Set("Mine", WithSecret(3)));
    EXPECT_EQ(Names(mine_), (std::vector<std::string>{"Restored", "Mine"}));
    EXPECT_EQ(Names(other_), (std::vector<std::string>{"Restored", "Mine"}));
}

// Another process rewrites a profile file in place, so the folder keeps its
// stamp: the new spelling and place are listed.
TEST_P(SimProfileIndex, ProfileRewrittenInPlaceIsSeen) {
    ASSERT_TRUE(other_.Set("Cafe", WithSecret(1)));
    ASSERT_TRUE(other_.Set("Next", WithSecret(2)));
    mineAheadSeconds_ = 10;
    EXPECT_EQ(Names(mine_), (std::vector<std::string>{"Cafe", "Next"}));

    const fs::path file = FileOf("Cafe");
    std::string text = ReadText(file);
    text.replace(20, 4, "CAFE");
    const std::uint64_t last = 99;
    text.replace(8, 8, reinterpret_cast<const char*>(&last), 8);
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << text; // same inode
    EXPECT_EQ(Names(mine_), (std::vector<std::string>{"Next", "CAFE"}));

    // In the middle of an enumeration too.
    EXPECT_EQ(mine_.NameAt(0), "Next");
    text.replace(20, 4, "cafe");
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << text;
    EXPECT_EQ(mine_.NameAt(1), "cafe");
}

// Without change notices, a folder whose time lies ahead of the clock (the
// clock stepped back, files restored from a machine whose clock was ahead)
// settles all the same once its stamp has stood for a while: naming every
// profile then lists the folder once, not once per name.
TEST(SimProfileIndexStamp, FolderTimeInTheFutureSettles) {
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    fs::create_directories(dir.Path() / "home");
    ProfileStore writer{Following(ProfileIndex::Notices::Ignore)};
    ASSERT_TRUE(writer.SetRoot(dir / "home", "Quillon"));
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(writer.Set("Site " + std::to_string(i), WithSecret(1)));
    }
    const fs::path folder = ProfileFolder(dir);
    timespec ahead[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &ahead[0]);
    ahead[0].tv_sec += 86400;
    ahead[1] = ahead[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), ahead, 0), 0);

    std::int64_t elapsed = 0;
    ProfileIndex::Options options = Following(ProfileIndex::Notices::Ignore);
    options.clock.elapsed = [&elapsed] { return elapsed; };
    ProfileStore reader{options};
    ASSERT_TRUE(reader.SetRoot(dir / "home", "Quillon"));
    EXPECT_EQ(Names(reader).size(), std::size_t{kCount});
    elapsed += 1'000'000'000;
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint64_t before = reader.FolderListings();
        EXPECT_EQ(Names(reader).size(), std::size_t{kCount});
        EXPECT_LE(reader.FolderListings() - before, 2u) << "pass " << pass;
    }
    EXPECT_EQ(reader.FilesOpened(), std::uint64_t{kCount}) << "each head once";
    // Settled, it still sees a change.
    ASSERT_TRUE(writer.Set("Late", WithSecret(2)));
    EXPECT_EQ(reader.NameAt(kCount), "Late");
}

// A folder that cannot be listed (injected, so that it holds as root too):
// the listing tells it, a new profile is not stored out of order, a stored
// one is still replaced in its place, and afterwards the order is whole.
TEST(SimProfileIndexStamp, FolderThatCannotBeListedStoresNothingOutOfOrder) {
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    fs::create_directories(dir.Path() / "home");
    LoggedLines().clear();
    for (const auto notices : {ProfileIndex::Notices::Use, ProfileIndex::Notices::Ignore}) {
        SCOPED_TRACE(notices == ProfileIndex::Notices::Use ? "notices" : "stamps");
        fs::remove_all(dir.Path() / "home/profiles");
        bool failing = false;
        ProfileIndex::Options options = Following(notices);
        options.lister = [&failing](const std::string& folder) {
            return failing ? std::nullopt : ProfileIndex::ListFolder(folder);
        };
        ProfileStore store{options};
        ASSERT_TRUE(store.SetRoot(dir / "home", "Quillon"));
        ASSERT_TRUE(store.Set("First", WithSecret(1)));
        ASSERT_TRUE(store.Set("Second", WithSecret(2)));
        EXPECT_EQ(Names(store), (std::vector<std::string>{"First", "Second"}));
        EXPECT_TRUE(store.ReadCompletely());

        failing = true;
        ASSERT_TRUE(fs::exists(dir.Path() / "home/profiles")); // a change for the watch
        fs::permissions(dir.Path() / "home/profiles", fs::perms::owner_all);
        fs::permissions(ProfileFolder(dir), fs::perms::owner_all); // the folder's own change
        EXPECT_EQ(store.NameAt(0), std::nullopt);
        EXPECT_FALSE(store.ReadCompletely());
        EXPECT_FALSE(store.Set("Third", WithSecret(3))) << "its place is unknown";
        EXPECT_TRUE(store.Set("FIRST", WithSecret(4))) << "replaced in its own place";
        EXPECT_GE(LinesWith("cannot be listed"), 1u);

        failing = false;
        EXPECT_EQ(Names(store), (std::vector<std::string>{"FIRST", "Second"}));
        EXPECT_TRUE(store.ReadCompletely());
        ASSERT_TRUE(store.Set("Third", WithSecret(3)));
        EXPECT_EQ(Names(store), (std::vector<std::string>{"FIRST", "Second", "Third"}));
    }
}

} // namespace
} // namespace simtest
