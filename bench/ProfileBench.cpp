// The profile store's work at start and at every apply, through the real
// code paths over the scripted adapter library: 1000 stored profiles listed
// by the engine and the profile page, and the settings-file rewrites one
// apply causes. Timings and counts only; the count is pinned by a test.

#include "DetectTestSupport.h"
#include "PageBenchSupport.h"
#include "core/UNICAdapter.h"
#include "ui/pages/UFrameProfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace page_bench {
namespace {

constexpr int kStoredProfiles = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration spent) {
    return std::chrono::duration<double>(spent).count();
}

std::string ProfileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Site %04d", i);
    return name;
}

// The order keys a previous start left: the user's order, which is not the
// library's (a fixed shuffle of it).
std::string StoredOrder(const std::string& deviceSection) {
    std::vector<int> order(kStoredProfiles);
    for (int i = 0; i < kStoredProfiles; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::string text =
        "[" + deviceSection + "]\nProfCount=" + std::to_string(kStoredProfiles) + "\n";
    for (int p = 0; p < kStoredProfiles; ++p)
        text += "Prof" + std::to_string(p) + "=" + ProfileName(order[static_cast<std::size_t>(p)]) +
                "\n";
    return text;
}

// The engine's start (which enumerates the library's profiles and merges
// them with the stored order) and the profile page attached to it (which
// lists them), on a shown page, with 1000 station profiles stored. The
// counters split the time between the engine and the page and count the
// settings-file rewrites of one start. With `orderStored` the settings file
// is as an earlier start left it (the user's order kept); without, every
// start is the first one, which writes the order keys.
void ProfilesListed(benchmark::State& state, bool orderStored) {
    Pages pages;
    for (int i = 0; i < kStoredProfiles; ++i)
        pages.Store().Add(ProfileName(i).c_str(), pkStation);
    const std::string settings = orderStored ? StoredOrder(pages.DeviceSection()) : "";
    pages.Settings(settings);
    CountingIni& ini = pages.CountRewrites();
    pages.mainForm->Show();
    auto* page = pages.MakePage<TFrameProfile>(pkStation, false);
    page->Show();
    // One start before: the default AP profile is stored by then, as it is
    // for every start but the very first.
    pages.Engine();
    pages.DropEngine();
    if (!orderStored)
        pages.Settings(settings);
    page_test::ProcessEvents();

    double engineSeconds = 0;
    double pageSeconds = 0;
    int rows = 0;
    const int rewritesBefore = ini.Rewrites();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        CNICAdapter& engine = pages.Engine();
        const Clock::time_point engineReady = Clock::now();
        page->AttachAdapter(&engine, akAttach, pkStation);
        engineSeconds += Seconds(engineReady - start);
        pageSeconds += Seconds(Clock::now() - engineReady);

        state.PauseTiming();
        rows = page->LvProf->Items()->Count();
        page->AttachAdapter(&engine, akDetach, pkStation);
        pages.DropEngine();
        page_test::ProcessEvents();
        if (!orderStored)
            pages.Settings(settings);
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["rows"] = rows;
    state.counters["engine_ms"] = Counter(engineSeconds * 1000, Counter::kAvgIterations);
    state.counters["page_ms"] = Counter(pageSeconds * 1000, Counter::kAvgIterations);
    state.counters["rewrites"] = Counter(ini.Rewrites() - rewritesBefore, Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(ProfilesListed, AtStart, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProfilesListed, AtFirstStart, false)->Unit(benchmark::kMillisecond);

WLProfile Secured(const char* name) {
    WLProfile profile = engine_test::Profile(name);
    profile.EncryptionMethod = stWPA2PSK;
    std::strcpy(profile.WPAPassphrase, "correct horse battery");
    return profile;
}

// Applies that the library accepts, alternating between two secured
// profiles so that each one changes what is recorded. "rewrites" counts the
// settings-file rewrites of one apply, each one temporary file written and
// renamed over the settings file: the last profile's name and the section
// "LastApplyProf".
void BM_ApplyRecorded(benchmark::State& state) {
    Pages pages;
    CountingIni& ini = pages.CountRewrites();
    EngineContext context;
    context.Lib = &pages.lib;
    context.Global = &GlobalVar;
    context.Suspended = true;
    auto sleeps = std::make_shared<detect_test::Sleeps>();
    context.Waiter = detect_test::Sleeper(sleeps);
    CNICAdapter engine(&pages.sink, engine_test::Device(), 0, context);
    const WLProfile profiles[2] = {Secured("Home"), Secured("Office")};
    const int rewritesBefore = ini.Rewrites();
    std::size_t n = 0;
    for (auto _ : state) {
        engine.Connect(profiles[n++ % 2]);
        engine.DoConnect();
    }
    state.counters["rewrites"] =
        benchmark::Counter(ini.Rewrites() - rewritesBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ApplyRecorded)->Unit(benchmark::kMillisecond);

// The record alone: the applied profile written as section "LastApplyProf".
void BM_LastApplyProfWritten(benchmark::State& state) {
    Pages pages;
    CountingIni& ini = pages.CountRewrites();
    const WLProfile profiles[2] = {Secured("Home"), Secured("Office")};
    const int rewritesBefore = ini.Rewrites();
    std::size_t n = 0;
    for (auto _ : state)
        GlobalVar.ProfToIniFile(&profiles[n++ % 2], "LastApplyProf");
    state.counters["rewrites"] =
        benchmark::Counter(ini.Rewrites() - rewritesBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LastApplyProfWritten)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace page_bench
