// Start-up with many stored profiles: the real utility and the real simulated
// library on a private X server, with 16, 256, 1000 and 4000 profiles in the
// library's store.
//
//   profile-start-bench [--sizes 16,256,1000,4000] [--ahead-sizes 1000] [--runs N]
//                       [--timeout S] [--bin DIR]
//
// For each size the store is filled up to it (seed-profiles, not timed) and
// the utility is started N times with a fresh settings file. Each run
// measures from spawn:
//  - the main window mapped;
//  - the profile list complete: the debug log's "Connect last => " line,
//    which the profile page logs once the attach has filled its list from the
//    engine's list, with the settings file's "ProfCount" then equal to the
//    size (the engine writes its order keys in one rewrite once it has read
//    every profile of the library), and the utility's CPU time by then;
//  - a click answered: the Profile tab is clicked as soon as the window maps
//    (and again every 25 ms until answered, as a click before the adapter is
//    attached finds no Profile tab yet), and the run waits for the Profile
//    page with its first row selected.
// A run that has not seen both within the timeout counts as "> timeout"; a
// run slower than 10 s is not repeated.
// Each of the ahead sizes that is one of the sizes gets a second row right
// after its own: the library without the kernel's change notices (its test
// switch VANTORSIM_NO_NOTICES, as on a system whose notices are unavailable)
// and the profile folder's time a day ahead of the clock, the case in which
// the library must still not list the folder anew for every name.
// The table gives medians and the cost per profile added over the previous
// size of the same kind: about constant when the cost grows linearly.

#include "BenchProcess.h"
#include "ProfileStartWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bench::Child;
using bench::Clock;
using bench::LoadAverage;

constexpr int kWidth = bench::kMainWindowWidth;
constexpr int kHeight = bench::kMainWindowHeight;
// The Profile tab, and the right end of the profile list's first row, in
// main-window coordinates; a selected row is navy (0A246A) there.
constexpr int kTabX = 562, kTabY = 82;
constexpr int kRowX = 448, kRowY = 218;

struct Options {
    std::vector<int> sizes = {16, 256, 1000, 4000};
    std::vector<int> aheadSizes = {1000};
    int runs = 3;
    int timeoutSeconds = 120;
    std::string bin;
};

struct Run {
    double mappedMs = 0;
    std::optional<double> listMs;
    std::optional<double> listCpuMs; // the utility's CPU time by then
    std::optional<double> clickMs;
};

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Until the adapter is attached the station tabs are not in place, so a
// click then is lost: the tab is clicked again every period until its page
// shows. Clicks queued behind a busy main thread are taken when it is free.
constexpr auto kClickPeriod = 25ms;

void ClickProfileTab(bench::ProfileWorld& world, std::uint32_t window) {
    Child click("xdotool",
                {"mousemove", "--window", std::to_string(window), std::to_string(kTabX),
                 std::to_string(kTabY), "click", "1"},
                world.Environment());
    click.WaitExit(10s);
}

bool SelectedRowShown(bench::XServer& x, std::uint32_t window) {
    const auto colour = x.Pixel(window, kRowX, kRowY);
    return colour && (*colour >> 8) == 0x0A24;
}

// One start of the utility with n profiles stored.
Run MeasureRun(bench::XServer& x, bench::ProfileWorld& world, int n, std::chrono::seconds timeout) {
    world.FreshSettings();
    x.Drain();
    Run run;
    const auto start = Clock::now();
    const auto deadline = start + timeout;
    Child utility(world.Program(), {"/UI"}, world.Environment());
    std::uint32_t window = 0;
    const auto mapped = x.WaitForMap(kWidth, kHeight, timeout, &window);
    if (!mapped)
        return run;
    run.mappedMs = Ms(start, *mapped);
    auto lastClick = Clock::time_point();
    while (Clock::now() < deadline && (!run.listMs || !run.clickMs) && utility.Running()) {
        const auto now = Clock::now();
        if (!run.listMs && world.Logged("Connect last => ") && world.ProfCount() == n) {
            run.listMs = Ms(start, now);
            run.listCpuMs = utility.CpuSeconds() * 1000.0;
        }
        if (!run.clickMs && SelectedRowShown(x, window))
            run.clickMs = Ms(start, now);
        if (!run.clickMs && now - lastClick >= kClickPeriod) {
            ClickProfileTab(world, window);
            lastClick = now;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (!run.listMs || !run.clickMs) {
        std::fprintf(stderr,
                     "  %d profiles: %s; \"Connect last\" %s, ProfCount %d, Profile page %s\n", n,
                     utility.Running() ? "no answer in time" : "the utility ended",
                     world.Logged("Connect last => ") ? "logged" : "not logged", world.ProfCount(),
                     run.clickMs ? "shown" : "not shown");
    } else {
        Child close(world.Program(), {"/Close"}, world.Environment());
        close.WaitExit(20s);
        utility.WaitExit(20s);
    }
    return run; // a utility still running is ended here
}

// The median; nothing for a size that timed out.
std::optional<double> MedianOf(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    return bench::Median(values);
}

struct Row {
    int size = 0;
    bool ahead = false; // no change notices, folder time ahead of the clock
    double seedSeconds = 0;
    std::optional<double> mappedMs, listMs, listCpuMs, clickMs;
};

std::string Cell(const std::optional<double>& ms, int timeoutSeconds) {
    char text[32];
    if (ms)
        std::snprintf(text, sizeof text, "%.0f ms", *ms);
    else
        std::snprintf(text, sizeof text, "> %d s", timeoutSeconds);
    return text;
}

// Milliseconds per profile added since the previous size.
std::string PerProfile(const std::optional<double>& ms, const std::optional<double>& previousMs,
                       int size, int previousSize) {
    if (!ms || !previousMs || size <= previousSize)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", (*ms - *previousMs) / (size - previousSize));
    return text;
}

void PrintLine(const std::vector<std::string>& cells) {
    for (const std::string& cell : cells)
        std::printf("| %14s ", cell.c_str());
    std::printf("|\n");
}

void PrintTable(const std::vector<Row>& rows, int timeoutSeconds) {
    std::printf("\n");
    PrintLine({"profiles", "seeding", "window mapped", "list complete", "per profile",
               "CPU by then", "per profile", "click answered", "per profile"});
    PrintLine(std::vector<std::string>(9, std::string(14, '-')));
    const Row none;
    const Row* previous[2] = {&none, &none}; // of each kind
    for (const Row& r : rows) {
        const Row& p = *previous[r.ahead ? 1 : 0];
        previous[r.ahead ? 1 : 0] = &r;
        char seeding[32];
        std::snprintf(seeding, sizeof seeding, "%.1f s", r.seedSeconds);
        PrintLine({std::to_string(r.size) + (r.ahead ? " *" : ""), seeding,
                   r.mappedMs ? Cell(r.mappedMs, timeoutSeconds) : "-",
                   Cell(r.listMs, timeoutSeconds), PerProfile(r.listMs, p.listMs, r.size, p.size),
                   r.listCpuMs ? Cell(r.listCpuMs, timeoutSeconds) : "-",
                   PerProfile(r.listCpuMs, p.listCpuMs, r.size, p.size),
                   Cell(r.clickMs, timeoutSeconds),
                   PerProfile(r.clickMs, p.clickMs, r.size, p.size)});
    }
    std::printf("(medians; \"CPU by then\": the utility's CPU time when the list was complete,\n"
                "which the machine's load hardly changes; \"per profile\": the cost of each\n"
                "profile added over the previous row of its kind; *: no change notices and\n"
                "the profile folder's time a day ahead of the clock)\n");
}

// Starts the utility options.runs times on the store as it is and fills the
// row's medians.
void MeasureRow(bench::XServer& x, bench::ProfileWorld& world, const Options& options, Row& row) {
    const std::chrono::seconds timeout(options.timeoutSeconds);
    std::vector<double> mapped, list, listCpu, click;
    for (int i = 0; i < options.runs; ++i) {
        if (row.ahead)
            world.SetStoreTimeAhead(); // whatever the last run changed in the folder
        const Run run = MeasureRun(x, world, row.size, timeout);
        std::printf("  %d profiles%s, run %d: mapped %.0f ms, list %s, click %s\n", row.size,
                    row.ahead ? " (no notices, folder ahead)" : "", i + 1, run.mappedMs,
                    Cell(run.listMs, options.timeoutSeconds).c_str(),
                    Cell(run.clickMs, options.timeoutSeconds).c_str());
        std::fflush(stdout);
        if (run.mappedMs > 0)
            mapped.push_back(run.mappedMs);
        // A run that timed out makes the size "> timeout": nothing to repeat.
        if (!run.listMs || !run.clickMs) {
            list.clear();
            listCpu.clear();
            click.clear();
            break;
        }
        list.push_back(*run.listMs);
        listCpu.push_back(*run.listCpuMs);
        click.push_back(*run.clickMs);
        if (*run.clickMs > 10000)
            break; // a freeze is plain from one run; repeating it would take minutes
    }
    row.mappedMs = MedianOf(mapped);
    row.listMs = MedianOf(list);
    row.listCpuMs = MedianOf(listCpu);
    row.clickMs = MedianOf(click);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.bin = std::filesystem::path(argv[0]).parent_path().string();
    auto usage = [&] {
        std::fprintf(stderr,
                     "usage: %s [--sizes 16,256,1000,4000] [--ahead-sizes 1000] [--runs N] "
                     "[--timeout S] [--bin DIR]\n",
                     argv[0]);
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage();
        const std::string value = argv[++i];
        if (arg == "--sizes" || arg == "--ahead-sizes") {
            std::vector<int>& sizes = arg == "--sizes" ? options.sizes : options.aheadSizes;
            sizes.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                const int size = std::atoi(item.c_str());
                if (size < 1 || size > 9999 || (!sizes.empty() && size <= sizes.back()))
                    usage(); // growing sizes: the store is only ever added to
                sizes.push_back(size);
            }
        } else if (arg == "--runs") {
            options.runs = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--timeout") {
            options.timeoutSeconds = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--bin") {
            options.bin = value;
        } else {
            usage();
        }
    }
    if (options.sizes.empty())
        usage();
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    for (const char* file : {"Torvane", "VantorWL.DLL", "default.scn", "seed-profiles"})
        if (access((options.bin + "/" + file).c_str(), R_OK) != 0) {
            std::fprintf(stderr, "%s/%s not built\n", options.bin.c_str(), file);
            return 1;
        }
    // The utility runs as a user would start it: no simulation switches.
    for (const char* name : {"VANTORSIM_LOG", "VANTORSIM_SCENARIO", "TORVANE_WINVER",
                             "TORVANE_WINDIR", "QT_QPA_PLATFORM", "QT_STYLE_OVERRIDE"})
        unsetenv(name);

    bench::XServer x;
    const bench::SessionBus bus;
    bench::ProfileWorld world(options.bin, x.Display(), bus.Address());
    std::printf("Start-up with stored profiles on %s: %d runs a size, timeout %d s\n",
                x.Display().c_str(), options.runs, options.timeoutSeconds);
    std::printf("Load average before: %s (%ld CPUs)\n", LoadAverage().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));

    std::vector<Row> rows;
    for (const int size : options.sizes) {
        Row row;
        row.size = size;
        const auto seedStart = Clock::now();
        if (!world.SeedUpTo(size)) {
            std::fprintf(stderr, "seeding %d profiles failed\n", size);
            return 1;
        }
        row.seedSeconds = Ms(seedStart, Clock::now()) / 1000.0;
        MeasureRow(x, world, options, row);
        rows.push_back(row);
        if (std::find(options.aheadSizes.begin(), options.aheadSizes.end(), size) !=
            options.aheadSizes.end()) {
            Row ahead;
            ahead.size = size;
            ahead.ahead = true;
            world.SetNotices(false);
            if (!world.SetStoreTimeAhead()) {
                std::fprintf(stderr, "the profile folder's time cannot be set\n");
                return 1;
            }
            MeasureRow(x, world, options, ahead);
            world.SetNotices(true);
            rows.push_back(ahead);
        }
    }
    PrintTable(rows, options.timeoutSeconds);
    std::printf("Load average after: %s\n", LoadAverage().c_str());
    return 0;
}
