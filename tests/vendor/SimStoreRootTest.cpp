// The way to the profile store: the data folder, its "profiles" folder and
// the root's own folder. A link to a directory of the same user stands for
// the data folder or "profiles"; anything else in the way (a file, a link
// that leads nowhere or to another user's folder, a folder that cannot be
// entered) makes a store that could not be read completely, never an empty
// one, and nothing is listed from or stored into any other folder.

#include "SimTestSupport.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

#include <grp.h>
#include <pwd.h>

namespace simtest {
namespace {

// The folders of one store as the library made them under the test's folder.
struct Paths {
    fs::path dir;      // the test's folder
    fs::path home;     // the data folder ($VANTORSIM_HOME)
    fs::path profiles; // <home>/profiles
    fs::path store;    // <profiles>/<digest of the root>
};

struct RootCase {
    const char* what;
    std::function<void(const Paths&)> arrange; // before a new process starts
    std::function<void(const Paths&)> restore; // the store as it was
    bool followed;  // the store reached is the user's own: read and written as ever
    int rootAnswer; // what VantorWL_SetWLProfileDir answers
    bool needsUser; // only an ordinary user is kept out by permissions
};

void PrintTo(const RootCase& c, std::ostream* out) {
    *out << c.what;
}

// A directory of another user: made and given away as root, else one that
// root owns.
fs::path ForeignFolder(const Paths& p) {
    if (::geteuid() != 0) {
        return "/";
    }
    const fs::path other = p.dir / "other";
    fs::create_directories(other / p.store.filename());
    const passwd* nobody = ::getpwnam("nobody");
    for (const fs::path& f : {other, other / p.store.filename()}) {
        EXPECT_EQ(::chown(f.c_str(), nobody ? nobody->pw_uid : 65534, 0), 0);
    }
    return other;
}

void MoveAway(const fs::path& from) {
    fs::rename(from, from.string() + ".real");
}
void MoveBack(const fs::path& to) {
    fs::remove(to);
    fs::rename(to.string() + ".real", to);
}

const RootCase kCases[] = {
    {"profiles a link to a folder of this user",
     [](const Paths& p) {
         MoveAway(p.profiles);
         fs::create_symlink("profiles.real", p.profiles);
     },
     nullptr, true, 1, false},
    {"the data folder a link to a folder of this user",
     [](const Paths& p) {
         MoveAway(p.home);
         fs::create_symlink(p.home.string() + ".real", p.home);
     },
     nullptr, true, 1, false},
    {"an ancestor of the data folder a link",
     [](const Paths& p) {
         fs::create_directory_symlink(p.dir, p.dir / "via");
         ::setenv("VANTORSIM_HOME", (p.dir / "via/home").c_str(), 1);
     },
     nullptr, true, 1, false},
    {"the root's folder a file",
     [](const Paths& p) {
         MoveAway(p.store);
         WriteText(p.store, "not a folder");
     },
     [](const Paths& p) { MoveBack(p.store); }, false, 0, false},
    {"the root's folder a link to the real one",
     [](const Paths& p) {
         MoveAway(p.store);
         fs::create_symlink(p.store.filename().string() + ".real", p.store);
     },
     [](const Paths& p) { MoveBack(p.store); }, false, 0, false},
    {"profiles a link to a folder of another user",
     [](const Paths& p) {
         MoveAway(p.profiles);
         fs::create_symlink(ForeignFolder(p), p.profiles);
     },
     [](const Paths& p) { MoveBack(p.profiles); }, false, 0, false},
    {"profiles a link that leads nowhere (a disk not mounted)",
     [](const Paths& p) {
         MoveAway(p.profiles);
         fs::create_symlink(p.dir / "unmounted/profiles", p.profiles);
     },
     [](const Paths& p) { MoveBack(p.profiles); }, false, 0, false},
    {"profiles a link loop",
     [](const Paths& p) {
         MoveAway(p.profiles);
         fs::create_symlink("profiles", p.profiles);
     },
     [](const Paths& p) { MoveBack(p.profiles); }, false, 0, false},
    {"the data folder a link that leads nowhere",
     [](const Paths& p) {
         MoveAway(p.home);
         fs::create_symlink(p.dir / "unmounted", p.home);
     },
     [](const Paths& p) { MoveBack(p.home); }, false, 0, false},
    {"profiles at mode 0000", [](const Paths& p) { fs::permissions(p.profiles, fs::perms::none); },
     [](const Paths& p) { fs::permissions(p.profiles, fs::perms::owner_all); }, false, 0, true},
    {"the data folder at mode 0000",
     [](const Paths& p) { fs::permissions(p.home, fs::perms::none); },
     [](const Paths& p) { fs::permissions(p.home, fs::perms::owner_all); }, false, 0, true},
    // Found and the user's own, so the root is set; but it cannot be listed.
    {"the root's folder at mode 0000",
     [](const Paths& p) { fs::permissions(p.store, fs::perms::none); },
     [](const Paths& p) { fs::permissions(p.store, fs::perms::owner_all); }, false, 1, true},
};

// Every path under folder (links not followed), and each file's content, so
// that anything made, written or removed shows.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("VantorWL-", 0) == 0 || name.rfind("world.state", 0) == 0) {
            continue; // the test's library copies and the live world
        }
        std::string entry = it->path().string();
        if (it->is_regular_file(ec)) {
            entry += '=';
            entry += ReadText(it->path());
        }
        tree.insert(std::move(entry));
    }
    return tree;
}

class StoreWay : public SimTest {
protected:
    // A first process stores two profiles; the next one meets the folders
    // as the case leaves them.
    void Seed() {
        Start();
        for (const char* name : {"Home", "Office"}) {
            ASSERT_EQ(lib_.VantorWL_SetWLProfile(name, &profile_), 1);
        }
        paths_ = {dir_.Path(), dir_.Path() / "home", dir_.Path() / "home/profiles",
                  ProfileFolder(dir_)};
    }

    // A new process over the same data: a fresh copy of the library, started
    // as the program starts it; the answer of VantorWL_SetWLProfileDir.
    int Restart() {
        next_ = std::make_unique<SimLibrary>();
        const std::string copy = dir_ / ("VantorWL-" + std::to_string(copies_++) + ".DLL");
        fs::copy_file(BinDir() + "/VantorWL.DLL", copy);
        EXPECT_TRUE(next_->Load(copy)) << ::dlerror();
        next_->VantorWL_Initial("Quillon", 1);
        return next_->VantorWL_SetWLProfileDir("Quillon");
    }

    void Check(const RootCase& c) {
        c.arrange(paths_);
        const auto before = Tree(dir_.Path());
        EXPECT_EQ(Restart(), c.rootAnswer);
        SimLibrary& lib = *next_;
        WLProfile got{};
        if (c.followed) {
            EXPECT_EQ(Listing(lib), std::make_pair(all_, 0));
            EXPECT_EQ(lib.VantorWL_GetWLProfile("Office", &got), 1);
            ASSERT_EQ(lib.VantorWL_SetWLProfile("New", &profile_), 1);
            auto names = all_;
            names.push_back("New");
            EXPECT_EQ(Listing(lib), std::make_pair(names, 0));
            // Stored where the link leads: the first process lists it too.
            EXPECT_EQ(Listing(lib_), std::make_pair(names, 0));
            return;
        }
        EXPECT_EQ(Listing(lib), std::make_pair(std::vector<std::string>{}, -1));
        EXPECT_EQ(lib.VantorWL_GetWLProfile("Office", &got), 0);
        EXPECT_EQ(lib.VantorWL_SetWLProfile("New", &profile_), 0);
        EXPECT_EQ(lib.VantorWL_DeleteWLProfile("Office"), 0);
        EXPECT_EQ(Listing(lib), std::make_pair(std::vector<std::string>{}, -1));
        EXPECT_EQ(Tree(dir_.Path()), before) << "nothing made, stored or removed anywhere";
        // Mended while the process runs: the same process reads the store
        // again, as it was.
        c.restore(paths_);
        EXPECT_EQ(Listing(lib), std::make_pair(all_, 0));
        EXPECT_EQ(lib.VantorWL_GetWLProfile("Office", &got), 1);
    }

    // Runs the case as user nobody when the test runs as root, in a child
    // process that owns the test's folder.
    void CheckAsUser(const RootCase& c) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            GTEST_SKIP() << "root passes any mode and there is no user nobody to run as";
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (auto it = fs::recursive_directory_iterator(dir_.Path()), end = fs::end(it);
                 it != end; ++it) {
                [[maybe_unused]] const int ignored =
                    ::lchown(it->path().c_str(), nobody->pw_uid, nobody->pw_gid);
            }
            const bool dropped =
                ::chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0 &&
                ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
                ::setuid(nobody->pw_uid) == 0;
            EXPECT_TRUE(dropped) << "could not become nobody";
            if (dropped) {
                Check(c);
            }
            std::fflush(stdout);
            ::_exit(testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the case failed as user nobody (its failures are printed above)";
    }

    WLProfile profile_{};
    Paths paths_;
    const std::vector<std::string> all_{"Home", "Office"};
    std::unique_ptr<SimLibrary> next_;
};

class SimStoreRoot : public StoreWay, public testing::WithParamInterface<RootCase> {};

TEST_P(SimStoreRoot, IsFollowedOrMakesAStoreThatCouldNotBeReadCompletely) {
    const RootCase& c = GetParam();
    Seed();
    if (c.needsUser && ::geteuid() == 0) {
        CheckAsUser(c);
    } else {
        Check(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SimStoreRoot, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RootCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// The way changes after the root was set: a "profiles" link that no longer
// leads anywhere, or leads to another user's folder, is no empty store; the
// root's folder removed from a "profiles" folder that is there is one.
TEST_F(StoreWay, AWayThatChangesLaterIsLookedAtAgain) {
    Seed();
    const RootCase retargeted[] = {kCases[6], kCases[5]};
    for (const RootCase& c : retargeted) {
        SCOPED_TRACE(c.what);
        c.arrange(paths_);
        const auto before = Tree(dir_.Path());
        EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{}, -1));
        EXPECT_EQ(lib_.VantorWL_SetWLProfile("New", &profile_), 0);
        EXPECT_EQ(Tree(dir_.Path()), before);
        c.restore(paths_);
        EXPECT_EQ(Listing(lib_), std::make_pair(all_, 0));
    }
    fs::remove_all(paths_.store);
    EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{}, 0));
}

// Without a root of its own the library uses the root "Default"; a root that
// was given but cannot be used is never replaced by it.
TEST_F(StoreWay, AGivenRootIsNeverReplacedByTheDefaultOne) {
    Seed();
    kCases[3].arrange(paths_);
    EXPECT_EQ(Restart(), 0);
    EXPECT_EQ(Listing(*next_).second, -1);
    EXPECT_EQ(std::distance(fs::directory_iterator(paths_.profiles), fs::directory_iterator()),
              2) // the file in the root's place and the real folder moved aside
        << "no folder of another root made";
}

} // namespace
} // namespace simtest
