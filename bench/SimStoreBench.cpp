// The simulated library's profile store as the utility's start uses it: n
// stored profiles (each with a sealed WPA pass phrase) listed by index and
// each read, through the real VantorWL.DLL loaded with dlopen. Timings only.

#include "vendor/include/VantorWL.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One private copy of the library over a private data folder of n profiles.
class StoredProfiles {
public:
    explicit StoredProfiles(int count) {
        std::string pattern = (fs::temp_directory_path() / "vantorsim-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            return;
        }
        dir_ = pattern;
        ::setenv("VANTORSIM_HOME", (dir_ / "home").c_str(), 1);
        ::setenv("VANTORSIM_STATE", (dir_ / "world.state").c_str(), 1);
        ::setenv("TORVANE_WINDIR", (dir_ / "windows").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::setenv("VANTORSIM_SCENARIO", TORVANE_BENCH_BIN_DIR "/default.scn", 1);
        ::unsetenv("VANTORSIM_LOG");
        fs::create_directories(dir_ / "windows");
        handle_ = ::dlopen(TORVANE_BENCH_BIN_DIR "/VantorWL.DLL", RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            return;
        }
        enumerate_ = Resolve<VantorWL_EnumWLProfiles_Fn>("VantorWL_EnumWLProfiles");
        get_ = Resolve<VantorWL_GetWLProfile_Fn>("VantorWL_GetWLProfile");
        const auto set = Resolve<VantorWL_SetWLProfile_Fn>("VantorWL_SetWLProfile");
        Resolve<VantorWL_Initial_Fn>("VantorWL_Initial")("Quillon", 1);
        setDir_ = Resolve<VantorWL_SetWLProfileDir_Fn>("VantorWL_SetWLProfileDir");
        setDir_("Quillon");
        WLProfile profile{};
        std::strcpy(profile.WPAPassphrase, "bench phrase 12345");
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Site %04d", i);
            std::strcpy(profile.ProfileName, name);
            set(name, &profile);
        }
    }
    ~StoredProfiles() {
        if (handle_) {
            ::dlclose(handle_);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    StoredProfiles(const StoredProfiles&) = delete;
    StoredProfiles& operator=(const StoredProfiles&) = delete;

    bool Ready() const { return setDir_ && enumerate_ && get_; }

    // What the engine's start does for one kind: the profile folder named
    // (which starts its index afresh, as in a new process), every name, then
    // its record.
    int ListAndRead() const {
        setDir_("Quillon");
        char name[kProfileNameBufferSize];
        int read = 0;
        for (int i = 0; enumerate_(i, name) == 1; ++i) {
            WLProfile profile{};
            read += get_(name, &profile);
        }
        return read;
    }

private:
    template <typename Fn> Fn Resolve(const char* name) {
        return reinterpret_cast<Fn>(::dlsym(handle_, name));
    }

    fs::path dir_;
    void* handle_ = nullptr;
    VantorWL_SetWLProfileDir_Fn setDir_ = nullptr;
    VantorWL_EnumWLProfiles_Fn enumerate_ = nullptr;
    VantorWL_GetWLProfile_Fn get_ = nullptr;
};

void ListStoredProfiles(benchmark::State& state) {
    const StoredProfiles store(static_cast<int>(state.range(0)));
    if (!store.Ready()) {
        state.SkipWithError("the simulated library did not load");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.ListAndRead());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(ListStoredProfiles)
    ->Arg(16)
    ->Arg(256)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
