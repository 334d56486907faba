// Large settings files: the reads a start makes (two keys per control and the
// last applied profile's section) on files of 60,000 and 200,000 keys and on
// 5 MB of comments, and a "/Service" start on such a file ended by "/Close".

#include "tests/support/StartProgram.h"
#include "vcl/IniFiles.h"
#include "vcl/StringList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each simulated start makes two reads per control, so 400 single-key reads in all.
constexpr int kControls = 200;

// Owns a uniquely named temporary folder and deletes it with all its contents when the benchmark
// function returns, also on an early return.
class ScratchFolder {
public:
    ScratchFolder() {
        // A std::string rather than a literal, because mkdtemp writes the chosen name over the six
        // X characters in place.
        std::string pattern = (fs::temp_directory_path() / "tvbench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the same folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The settings of a program with many forms, plus keys or comments in bulk.
std::string SettingsText(int profileKeys, std::size_t commentBytes) {
    std::string text = "[Setting]\nOperateMode=0\n";
    // Each line is 64 bytes (2 + 61 + the newline), matching the step, so 5 MB (5,242,880 bytes)
    // becomes 81,920 lines.
    for (std::size_t n = 0; n < commentBytes; n += 64)
        text += "; " + std::string(61, 'c') + "\n";
    text += "[FormMain_CtrlPos]\n";
    // Every second control gets a position, so half of the position lookups find a key and half
    // run into a missing one.
    for (int i = 0; i < kControls; i += 2)
        text += "Control" + std::to_string(i) + "=10,20\n";
    text += "[LastApplyProf]\nProfileName=Home\nFuncMode=1\n";
    // These keys follow the last header and so belong to [LastApplyProf]: with 60,000 of them,
    // reading that section returns 60,002 entries.
    for (int i = 0; i < profileKeys; ++i)
        text += "Extra" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return text;
}

void Write(const fs::path& path, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // caller takes its size or opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What a start reads: position and visibility of every control, then the
// last applied profile's section.
void ReadLikeAStart(benchmark::State& state, int profileKeys, std::size_t commentBytes) {
    const ScratchFolder folder;
    const fs::path path = folder.Path() / "Torvane.bin";
    Write(path, SettingsText(profileKeys, commentBytes));
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    for (auto _ : state) {
        // Made anew in each iteration, so the cost of constructing it is part of the measured
        // time, as in a real start.
        const TIniFile ini(path.string().c_str(), true);
        for (int i = 0; i < kControls; ++i) {
            const AnsiString name = AnsiString::Fmt("Control%d", i);
            benchmark::DoNotOptimize(ini.ReadString("FormMain_CtrlPos", name, ""));
            // The text has no [FormMain_Visible] section, so each of these reads falls back to its
            // default.
            benchmark::DoNotOptimize(ini.ReadBool("FormMain_Visible", name, true));
        }
        TStringList values;
        ini.ReadSectionValues("LastApplyProf", &values);
        benchmark::DoNotOptimize(values.Count());
    }
}

void BM_StartReads(benchmark::State& state) {
    ReadLikeAStart(state, static_cast<int>(state.range(0)), 0);
}
BENCHMARK(BM_StartReads)->Arg(60000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_StartReadsFiveMegabytesOfComments(benchmark::State& state) {
    // The comments sit in [Setting], ahead of both sections that are read, so a top-down pass
    // meets them first.
    ReadLikeAStart(state, 0, 5u << 20);
}
BENCHMARK(BM_StartReadsFiveMegabytesOfComments)->Unit(benchmark::kMillisecond);

// One whole-section write of the last applied profile into the large file.
void BM_ProfileWrite(benchmark::State& state) {
    const ScratchFolder folder;
    const fs::path path = folder.Path() / "Torvane.bin";
    Write(path, SettingsText(static_cast<int>(state.range(0)), 0));
    TIniFile ini(path.string().c_str(), true);
    TStringList values;
    // The 40 values are built once, outside the timed loop, which leaves the section write as the
    // measured work.
    for (int i = 0; i < 40; ++i)
        values.Add(AnsiString::Fmt("Field%d=%d", i, i));
    for (auto _ : state)
        ini.UpdateSection("LastApplyProf", &values);
}
BENCHMARK(BM_ProfileWrite)->Arg(60000)->Arg(200000)->Unit(benchmark::kMillisecond);

bool Listening(const fs::path& runtime, pid_t pid) {
    // The closing dot makes the match exact: process 432 looks for "Quillon.432." and isn't taken
    // for 4321.
    const std::string prefix = "Quillon." + std::to_string(pid) + ".";
    std::error_code error;
    // Early in a start the folder may not exist yet; the error_code then yields an empty range, so
    // the caller polls on instead of getting an exception.
    for (const auto& entry : fs::directory_iterator(runtime / "torvane", error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A "/Service" start on the large file, then "/Close": the time from the
// start until the instance has ended. The counter "listening_s" is the part
// until it listens for "/Close".
void BM_ServiceStartClosed(benchmark::State& state) {
    const std::string bin = TORVANE_BENCH_BIN_DIR;
    if (!fs::exists(bin + "/Torvane") || !fs::exists(bin + "/VantorWL.DLL")) {
        state.SkipWithError("Torvane is not built");
        return;
    }
    const ScratchFolder folder;
    const fs::path app = folder.Path() / "app";
    fs::create_directories(app);
    for (const char* sub : {"run", "data", "config", "state"})
        fs::create_directories(folder.Path() / sub);
    // The program runs from a copy, so the large settings file can lie beside it without touching
    // the build folder.
    fs::copy_file(bin + "/Torvane", app / "Torvane");
    fs::copy_file(bin + "/VantorWL.DLL", app / "VantorWL.DLL");
    // Written once before the loop: later iterations start on the file as the earlier ones left
    // it.
    Write(app / "Torvane.bin", SettingsText(static_cast<int>(state.range(0)), 0));
    const std::map<std::string, std::string> env = {
        {"XDG_RUNTIME_DIR", (folder.Path() / "run").string()},
        {"XDG_DATA_HOME", (folder.Path() / "data").string()},
        {"XDG_CONFIG_HOME", (folder.Path() / "config").string()},
        {"VANTORSIM_STATE", (folder.Path() / "state/world.state").string()},
        {"VANTORSIM_SCENARIO", bin + "/default.scn"},
        {"QT_QPA_PLATFORM", "offscreen"},
    };
    double listening = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t service =
            testsupport::StartWithEnvironment((app / "Torvane").string(), {"/Service"}, env);
        // Polls every millisecond, which bounds how finely the listening time is resolved. After
        // 120 s it gives up and sends "/Close" regardless.
        while (!Listening(folder.Path() / "run", service) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        listening +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Uses the same environment as the service, so both share one runtime folder.
        const pid_t closer =
            testsupport::StartWithEnvironment((app / "Torvane").string(), {"/Close"}, env);
        // Both children are waited for, the closer first, so none is left as a zombie and no
        // service carries over into the next iteration.
        waitpid(closer, nullptr, 0);
        int status = 0;
        waitpid(service, &status, 0);
        // Runs from before the spawn to the service's end, so the closer's own start-up is
        // included.
        const auto spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    // The sum is divided by the iteration count: three waits totalling 1.5 s are shown as 0.5.
    state.counters["listening_s"] =
        benchmark::Counter(listening, benchmark::Counter::kAvgIterations);
}
// Manual time makes the library report the value passed to SetIterationTime, and the fixed count
// keeps it from choosing its own number of these slow runs.
BENCHMARK(BM_ServiceStartClosed)
    ->Arg(60000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
