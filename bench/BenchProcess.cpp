/*
 * Starts the benchmark's programs as child processes, measures them through /proc and their CPU
 * clock, and watches an X display for windows and pixel colours. A program is spawned with a
 * prepared environment, its process id is kept by the owning object, and the destructors of those
 * objects end and reap it through one shared routine. The X server and the session bus also report
 * a display number or an address over descriptor 3, which must arrive before they can be used. A
 * pid of -1 means there is no process to signal or wait for.
 */
#include "BenchProcess.h"

#include "tests/support/StartProgram.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& overrides,
            const posix_spawn_file_actions_t* actions = nullptr) {
    const pid_t pid = testsupport::StartWithEnvironment(program, args, overrides, actions);
    if (pid < 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

// Asks with SIGTERM, polls for 300 x 10 ms (about 3 s), then uses SIGKILL and waits for the end.
// The pid becomes -1 once reaped, so a second call does nothing. The guard matters because kill()
// takes 0 and -1 as whole groups of processes.
void Terminate(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Starts program with its descriptor 3 on a pipe (its errors dropped) and
// returns the first line it writes there, empty when none comes within 10 s;
// pid is the started process.
std::string SpawnReadingLine(const std::string& program, const std::vector<std::string>& args,
                             pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end is closed before the dup2: pipe() may have handed out 3 for it, and closing it
    // afterwards would shut the descriptor just put in place.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    try {
        // When the start fails pid keeps the caller's value, so a later Terminate on -1 has
        // nothing to do.
        pid = Spawn(program, args, {}, &actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read() would not see the end of the pipe when
    // the program exits without writing a line.
    close(fds[1]);
    std::string line;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    // The 10 s apply to each byte, not to the whole line. At a timeout or the end of the pipe,
    // what has arrived so far is returned.
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return line;
}

} // namespace

// Sorts its own copy, so the caller's order stays. For {10, 1, 3, 2} the sorted middle values are
// 2 and 3, giving 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& environment)
    : pid_(Spawn(program, args, environment)) {}

Child::~Child() {
    End();
}

void Child::End() {
    Terminate(pid_);
}

// Polls every 2 ms and looks at the process before the clock, so even a zero timeout notices one
// that has already ended. A process ended by a signal leaves the exit code at -1; with no process
// left the answer is true at once.
bool Child::WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1; // reaped: never signalled again
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Child::Running() const {
    return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

// The number follows the six characters of "VmRSS:"; strtol skips the blanks and stops at the
// unit, so "VmRSS:  5120 kB" gives 5120.
long Child::ResidentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

double Child::CpuSeconds() const {
    // The process's CPU-time clock: the scheduler's run time, in nanoseconds,
    // of every thread the process has had. That is the sum of the first field
    // of each live thread's /proc/<pid>/task/<tid>/schedstat plus the run time
    // of the threads that have ended, which the kernel adds to the process as
    // each one exits; the sum over task/*/schedstat alone loses those, and
    // /proc/<pid>/schedstat is the main thread's only. /proc/<pid>/stat holds
    // the same total, but in clock ticks of 10 ms: a whole idle minute of a
    // few milliseconds comes out as a handful of ticks.
    clockid_t clock{};
    timespec now{};
    // A pid of 0 would select the calling process's own clock, so it is ruled out first.
    if (pid_ <= 0 || clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return -1;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Defined here so that users of the header need no xcb declarations.
struct XServer::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
};

XServer::XServer() {
    const std::string number = SpawnReadingLine(
        "Xvfb", {"-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, pid_);
    if (number.empty()) {
        Terminate(pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
    connection_ = new Connection;
    connection_->xcb = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_->xcb))
        throw std::runtime_error("cannot connect to " + display_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_->xcb)).data;
    connection_->root = screen->root;
    // Substructure events on the root report the mapping of its direct children, which are the
    // top-level windows WaitForMap looks for.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->xcb, connection_->root, XCB_CW_EVENT_MASK, &mask);
    // Whatever this server's default root, it is black here (see the header).
    xcb_change_window_attributes(connection_->xcb, connection_->root, XCB_CW_BACK_PIXEL,
                                 &screen->black_pixel);
    // A new background pixel does not repaint what is already shown; clearing with width and
    // height 0 covers the whole root window.
    xcb_clear_area(connection_->xcb, 0, connection_->root, 0, 0, 0, 0);
    // xcb buffers requests, so without the flush the event mask might not reach the server before
    // the first program starts.
    xcb_flush(connection_->xcb);
}

SessionBus::SessionBus() {
    try {
        // With --nofork the daemon stays the direct child, so pid_ is the process to end later.
        address_ = SpawnReadingLine(
            "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=3"}, pid_);
    } catch (const std::runtime_error&) {
        return; // not installed: the programs run without a session bus
    }
    if (address_.empty())
        Terminate(pid_);
}

SessionBus::~SessionBus() {
    Terminate(pid_);
}

// The client connection is closed before its server is ended.
XServer::~XServer() {
    if (connection_) {
        xcb_disconnect(connection_->xcb);
        delete connection_;
    }
    Terminate(pid_);
}

void XServer::Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->xcb))
        std::free(event);
}

// Events are taken off the queue whether they match or not, so a window mapped before the one
// sought is not found by a later call.
std::optional<Clock::time_point> XServer::WaitForMap(int width, int height,
                                                     std::chrono::milliseconds timeout,
                                                     std::uint32_t* window) {
    const auto deadline = Clock::now() + timeout;
    pollfd p{xcb_get_file_descriptor(connection_->xcb), POLLIN, 0};
    while (Clock::now() < deadline) {
        // The queue is looked at before poll(): xcb may already have read events from the socket
        // while fetching a reply, and poll() would not wake for those.
        xcb_generic_event_t* event = xcb_poll_for_event(connection_->xcb);
        if (!event) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // At least 1 ms, because the time left may have dropped below zero since the loop's
            // check, and poll() takes a negative timeout as waiting without limit.
            poll(&p, 1, static_cast<int>(std::max<long>(1, left.count())));
            continue;
        }
        // Taken before the geometry request, so that its round trip does not count towards the
        // measured time.
        const auto seen = Clock::now();
        bool match = false;
        // The top bit only marks events sent by another client, so it is masked off.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // are passed over.
            if (!map->override_redirect) {
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
                    connection_->xcb, xcb_get_geometry(connection_->xcb, map->window), nullptr);
                // There is no reply when the window has already gone, which counts as no match.
                match = geometry && geometry->width == width && geometry->height == height;
                std::free(geometry);
                if (match && window)
                    *window = map->window;
            }
        }
        std::free(event);
        if (match)
            return seen;
    }
    return std::nullopt;
}

// Pixels returns one entry for each point, readable or not, so front() exists here.
std::optional<std::uint32_t> XServer::Pixel(std::uint32_t window, int x, int y) {
    return Pixels(window, {{x, y}}).front();
}

std::vector<std::optional<std::uint32_t>> XServer::Pixels(std::uint32_t window,
                                                          const std::vector<Point>& points) {
    std::vector<xcb_get_image_cookie_t> cookies;
    // All requests go out before the first reply is awaited; asking and waiting point by point
    // would cost a round trip each. Replies are collected in the same order, so results line up
    // with points.
    for (const Point& point : points)
        cookies.push_back(xcb_get_image(connection_->xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                        static_cast<int16_t>(point.x),
                                        static_cast<int16_t>(point.y), 1, 1, ~0u));
    std::vector<std::optional<std::uint32_t>> colours;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(connection_->xcb, cookie, nullptr);
        std::optional<std::uint32_t> colour;
        // Depth 24 in 32 bits a pixel, blue in the lowest byte.
        if (image && image->depth == 24 && xcb_get_image_data_length(image) >= 4) {
            const std::uint8_t* data = xcb_get_image_data(image);
            // Bytes 6A 24 0A become 0x0A246A.
            colour = static_cast<std::uint32_t>(data[2]) << 16 |
                     static_cast<std::uint32_t>(data[1]) << 8 | data[0];
        }
        std::free(image);
        colours.push_back(colour);
    }
    return colours;
}

TempFolder::TempFolder() {
    // A writable array, since mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/torvane-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing, which a destructor must not
    // do; the folder may then stay behind.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace bench
