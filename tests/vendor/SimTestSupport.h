#pragma once
// Loading a private copy of the built simulated library, with its own world,
// state and profile folders, for one test.

#include "vendor/include/VantorSim.h"
#include "vendor/include/VantorWL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace simtest {

namespace fs = std::filesystem;

inline std::string BinDir() {
    const char* dir = std::getenv("TORVANE_BIN_DIR");
    return dir ? dir : "";
}

inline std::string SourceDir() {
    const char* dir = std::getenv("TORVANE_SOURCE_DIR");
    return dir ? dir : "";
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vantorsim-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// The folder that holds the profiles of the one root stored under
// <dir>/home (empty when there is none).
inline fs::path ProfileFolder(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir.Path() / "home/profiles")) {
        return entry.path();
    }
    return {};
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every name listed and how the listing ended: 0 when the store was read
// completely, -1 when it could not be (and the name is then empty).
template <class Library> std::pair<std::vector<std::string>, int> Listing(Library& lib) {
    std::vector<std::string> names;
    char name[kProfileNameBufferSize];
    for (int i = 0;; ++i) {
        std::memset(name, 'x', sizeof name);
        const int answer = lib.VantorWL_EnumWLProfiles(i, name);
        if (answer != 1) {
            EXPECT_STREQ(name, "") << "after answer " << answer;
            return {names, answer};
        }
        names.emplace_back(name);
    }
}

// Every export of the library, resolved by name from one loaded copy.
struct SimLibrary {
#define SIMTEST_FIELD(name, result, args) name##_Fn name = nullptr;
    VANTORWL_EXPORTS(SIMTEST_FIELD)
    VANTORSIM_EXPORTS(SIMTEST_FIELD)
#undef SIMTEST_FIELD
    void* handle = nullptr;

    bool Load(const std::string& path) {
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            return false;
        }
#define SIMTEST_RESOLVE(name, result, args)                                                        \
    name = reinterpret_cast<name##_Fn>(::dlsym(handle, #name));                                    \
    if (!name)                                                                                     \
        return false;
        VANTORWL_EXPORTS(SIMTEST_RESOLVE)
        VANTORSIM_EXPORTS(SIMTEST_RESOLVE)
#undef SIMTEST_RESOLVE
        return true;
    }
    ~SimLibrary() {
        if (handle) {
            ::dlclose(handle);
        }
    }
};

// A test with its own world: the default scenario unless the test writes
// another one before calling Start.
class SimTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(BinDir() + "/VantorWL.DLL")) << "TORVANE_BIN_DIR has no library";
        scenario_ = BinDir() + "/default.scn";
        fs::create_directories(dir_.Path() / "home");
        fs::create_directories(dir_.Path() / "windows");
        fs::create_directories(dir_.Path() / "run");
        ::setenv("VANTORSIM_HOME", (dir_ / "home").c_str(), 1);
        ::setenv("VANTORSIM_STATE", (dir_ / "world.state").c_str(), 1);
        ::setenv("TORVANE_WINDIR", (dir_ / "windows").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
        // The per-user protection key of stored profiles stays in the test's folder.
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::unsetenv("VANTORSIM_LOG");
    }

    void UseScenario(const std::string& text) {
        scenario_ = dir_ / "test.scn";
        WriteText(scenario_, text);
    }

    // Loads a fresh copy of the library and initialises it as the program does.
    void Start(const std::string& library = BinDir() + "/VantorWL.DLL") {
        ::setenv("VANTORSIM_SCENARIO", scenario_.c_str(), 1);
        const std::string copy = dir_ / ("VantorWL-" + std::to_string(copies_++) + ".DLL");
        fs::copy_file(library, copy);
        ASSERT_TRUE(lib_.Load(copy)) << ::dlerror();
        lib_.VantorWL_Initial("Quillon", 1);
        lib_.VantorWL_SetWLProfileDir("Quillon");
    }

    // Detects the adapter the way the program does at start (empty id).
    void Detect() {
        WLDevice device{};
        ASSERT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    }

    TempDir dir_;
    std::string scenario_;
    SimLibrary lib_;
    int copies_ = 0;
};

} // namespace simtest
