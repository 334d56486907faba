// Start-up benchmark: the utility against a bare Qt Widgets window of the
// main window's size, interleaved on a private X server.
//
//   startup-bench [--pairs N] [--idle-seconds S] [--bin DIR]
//
// For each pair (the order alternates, a first pair warms the caches and is
// not counted) it measures the time from spawn to the first mapped window of
// 750 x 460, from spawn to its first paint, and the resident memory once it
// stops changing. Then both run idle side by side, first with the window
// shown and then hidden: after 10 s to settle, the scheduler time of all
// their threads over S seconds is read. It prints a table of medians; the
// ratios are medians of the ratio within each pair, which keeps most of the
// machine's drift out of them. The load average before and after is printed
// beside them, and beside each idle run.
//
// First paint: a Qt window has no background of its own, so once mapped it
// shows the black root window until its program draws it. It counts as
// painted when every one of a few pixels spread over it (corners, edges and
// centre, all of which both programs paint in a colour other than black) has
// left black: a window painted in part, or not yet, does not count.

#include "BenchProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bench::Child;
using bench::Clock;

using bench::LoadAverage;
using bench::Median;
constexpr int kWidth = bench::kMainWindowWidth;
constexpr int kHeight = bench::kMainWindowHeight;

struct Options {
    int pairs = 30;
    int idleSeconds = 60;
    std::string bin;
};

struct Program {
    const char* label;
    std::string path;
    std::vector<std::string> shownArgs;
    std::vector<std::string> hiddenArgs;
};

// One idle run of one program: its CPU share of one core in % (negative
// when it could not be read) and the load average around it.
struct IdleRun {
    double share = -1;
    std::string load;
};

struct Samples {
    std::vector<double> startMs;
    std::vector<double> paintMs;
    std::vector<double> residentMiB;
    IdleRun idleShown;
    IdleRun idleHidden;
};

// Resident memory once ten samples 100 ms apart lie within 1 % (at most 8 s).
double SteadyResidentMiB(const Child& child) {
    std::vector<long> window;
    for (int i = 0; i < 80 && child.Running(); ++i) {
        window.push_back(child.ResidentKiB());
        if (window.size() > 10)
            window.erase(window.begin());
        if (window.size() == 10) {
            const auto [lo, hi] = std::minmax_element(window.begin(), window.end());
            if (*hi - *lo <= *hi / 100)
                break;
        }
        std::this_thread::sleep_for(100ms);
    }
    return window.empty() ? 0 : static_cast<double>(window.back()) / 1024.0;
}

// Spread over the window: its corners, the middle of its edges, its centre.
const std::vector<bench::XServer::Point> kPaintProbes = {
    {4, 4},          {kWidth - 5, 4},  {4, kHeight - 5},          {kWidth - 5, kHeight - 5},
    {kWidth / 2, 4}, {4, kHeight / 2}, {kWidth / 2, kHeight / 2}, {kWidth / 2, kHeight - 5}};

// Polls the probe pixels until none is black; the time that was seen.
std::optional<Clock::time_point> WaitForPaint(bench::XServer& x, std::uint32_t window,
                                              std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const auto colours = x.Pixels(window, kPaintProbes);
        const auto seen = Clock::now();
        if (std::all_of(colours.begin(), colours.end(),
                        [](const auto& colour) { return colour && *colour != 0; }))
            return seen;
        std::this_thread::sleep_for(500us);
    }
    return std::nullopt;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One start: spawn to mapped window and to its first paint, then the steady
// resident memory.
bool MeasureStart(bench::XServer& x, const Program& program,
                  const std::map<std::string, std::string>& env, Samples& out, bool keep) {
    x.Drain();
    const auto start = Clock::now();
    Child child(program.path, program.shownArgs, env);
    std::uint32_t window = 0;
    const auto mapped = x.WaitForMap(kWidth, kHeight, 15s, &window);
    if (!mapped) {
        std::fprintf(stderr, "%s: no %dx%d window within 15 s\n", program.label, kWidth, kHeight);
        return false;
    }
    const auto painted = WaitForPaint(x, window, 15s);
    if (!painted) {
        std::fprintf(stderr, "%s: window not painted within 15 s\n", program.label);
        return false;
    }
    const double resident = SteadyResidentMiB(child);
    if (keep) {
        out.startMs.push_back(Milliseconds(*mapped - start));
        out.paintMs.push_back(Milliseconds(*painted - start));
        out.residentMiB.push_back(resident);
    }
    return true;
}

// An idle run measures after this much time: the start-up work (pictures
// decoded ahead of need, the first statuses) is over well before.
constexpr auto kIdleSettle = 10s;

// Both programs side by side for seconds after the settle time; their CPU
// share of one core in % (every thread's scheduler time), with the load
// average at the start and at the end of the measured time.
void MeasureIdle(bench::XServer& x, const std::vector<Program>& programs,
                 const std::map<std::string, std::string>& env, bool shown, int seconds,
                 std::vector<Samples>& out) {
    std::vector<std::unique_ptr<Child>> children;
    for (const Program& program : programs) {
        x.Drain();
        children.push_back(std::make_unique<Child>(
            program.path, shown ? program.shownArgs : program.hiddenArgs, env));
        if (shown && !x.WaitForMap(kWidth, kHeight, 15s))
            std::fprintf(stderr, "%s: no window for the idle run\n", program.label);
    }
    std::this_thread::sleep_for(kIdleSettle);
    const std::string loadAtStart = LoadAverage();
    std::vector<double> before;
    for (const auto& child : children)
        before.push_back(child->CpuSeconds());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::string loadAtEnd = LoadAverage();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const double after = children[i]->CpuSeconds();
        IdleRun& run = shown ? out[i].idleShown : out[i].idleHidden;
        if (before[i] < 0 || after < 0)
            std::fprintf(stderr, "%s: its CPU time could not be read\n", programs[i].label);
        else
            run.share = (after - before[i]) / seconds * 100.0;
        run.load.assign(loadAtStart).append(" -> ").append(loadAtEnd);
    }
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.bin = std::filesystem::path(argv[0]).parent_path().string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--pairs" && value) {
            options.pairs = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--idle-seconds" && value) {
            options.idleSeconds = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--bin" && value) {
            options.bin = value;
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--pairs N] [--idle-seconds S] [--bin DIR]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

// The median over pairs of the utility's time divided by the bare window's.
double MedianRatio(const std::vector<double>& bare, const std::vector<double>& utility) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < bare.size() && i < utility.size(); ++i)
        if (bare[i] > 0)
            ratios.push_back(utility[i] / bare[i]);
    return Median(ratios);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::vector<Program> programs = {
        {"bare Qt window", options.bin + "/bare-window", {}, {"--hidden"}},
        {"Torvane", options.bin + "/Torvane", {"/UI"}, {}},
    };
    for (const Program& program : programs)
        if (access(program.path.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s not built\n", program.path.c_str());
            return 1;
        }

    bench::XServer x;
    const bench::SessionBus bus;
    const bench::TempFolder home;
    const bench::TempFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    std::map<std::string, std::string> env = {
        {"DISPLAY", x.Display()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"HOME", home.Path()},
        {"XDG_RUNTIME_DIR", runtime.Path()},
        {"XDG_CONFIG_HOME", home.Path() + "/.config"},
    };

    if (!bus.Address().empty())
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
    std::vector<Samples> samples(programs.size());
    std::printf("Start-up on %s: %d pairs (after one warm-up pair), idle %d s shown and hidden\n",
                x.Display().c_str(), options.pairs, options.idleSeconds);
    std::printf("Session bus: %s\n", bus.Address().empty()
                                         ? "none (dbus-daemon did not start)"
                                         : "a private one, as in a desktop session");
    const std::string loadBefore = LoadAverage();
    for (int pair = 0; pair <= options.pairs; ++pair) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            // Alternate which program starts first.
            const std::size_t i = (pair % 2 == 0) ? k : programs.size() - 1 - k;
            if (!MeasureStart(x, programs[i], env, samples[i], pair > 0))
                return 1;
        }
    }
    const std::string loadAfterStarts = LoadAverage();
    MeasureIdle(x, programs, env, true, options.idleSeconds, samples);
    MeasureIdle(x, programs, env, false, options.idleSeconds, samples);

    const Samples& bare = samples[0];
    const Samples& utility = samples[1];
    // A table's rule: columns of the given widths. Appended in steps, as an
    // optimised build's -Wrestrict misreads operator+ on a temporary.
    const auto rule = [](std::initializer_list<std::size_t> widths) {
        std::string text = "|";
        for (const std::size_t width : widths)
            text.append(width, '-').append("|");
        return text;
    };
    std::printf("\nLoad average (1, 5, 15 min): %s before the starts, %s after them, %s after "
                "the idle runs\n",
                loadBefore.c_str(), loadAfterStarts.c_str(), LoadAverage().c_str());
    std::printf("\n| %-28s | %14s | %14s | %14s |\n", "median", "bare Qt window", "Torvane",
                "ratio per pair");
    std::printf("%s\n", rule({30, 16, 16, 16}).c_str());
    std::printf("| %-28s | %11.1f ms | %11.1f ms | %14.2f |\n", "spawn to first mapped window",
                Median(bare.startMs), Median(utility.startMs),
                MedianRatio(bare.startMs, utility.startMs));
    std::printf("| %-28s | %11.1f ms | %11.1f ms | %14.2f |\n", "spawn to first paint",
                Median(bare.paintMs), Median(utility.paintMs),
                MedianRatio(bare.paintMs, utility.paintMs));
    std::printf("| %-28s | %10.1f MiB | %10.1f MiB | %14.2f |\n", "steady resident memory",
                Median(bare.residentMiB), Median(utility.residentMiB),
                Median(utility.residentMiB) / std::max(1e-9, Median(bare.residentMiB)));
    std::printf("\nIdle CPU: every thread's scheduler time over %d s, %lld s after the start, "
                "as a share of one core; the load average (1, 5, 15 min) at the start and at "
                "the end of those %d s\n",
                options.idleSeconds, static_cast<long long>(kIdleSettle.count()),
                options.idleSeconds);
    std::printf("\n| %-14s | %14s | %14s | %-40s |\n", "idle run", "bare Qt window", "Torvane",
                "load average");
    std::printf("%s\n", rule({16, 16, 16, 42}).c_str());
    std::printf("| %-14s | %12.3f %% | %12.3f %% | %-40s |\n", "window shown", bare.idleShown.share,
                utility.idleShown.share, utility.idleShown.load.c_str());
    std::printf("| %-14s | %12.3f %% | %12.3f %% | %-40s |\n", "window hidden",
                bare.idleHidden.share, utility.idleHidden.share, utility.idleHidden.load.c_str());
    return 0;
}
