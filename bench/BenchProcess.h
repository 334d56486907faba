#pragma once
// Processes of the start-up benchmark: starting them with a prepared
// environment, reading their resident memory and CPU time, ending them, and
// a private X server with a client that sees windows being mapped.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// The utility's main window, recognised by its size when it is mapped.
constexpr int kMainWindowWidth = 750;
constexpr int kMainWindowHeight = 460;

// The median of values; 0 when there are none.
double Median(std::vector<double> values);

// The first three fields of /proc/loadavg: the load over 1, 5 and 15 minutes.
std::string LoadAverage();

// A started program; ended with SIGTERM (then SIGKILL) when dropped.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& environment);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running() const;
    // Resident set in KiB; 0 when it cannot be read.
    long ResidentKiB() const;
    // CPU time consumed so far, in seconds: the scheduler's run time of
    // every thread, ended ones included, to the nanosecond; -1 when it
    // cannot be read.
    double CpuSeconds() const;
    // Waits up to timeout for it to end by itself; true when it has.
    bool WaitExit(std::chrono::milliseconds timeout);
    // Its exit code once WaitExit saw it end normally, else -1.
    int ExitCode() const { return exitCode_; }
    void End();

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Xvfb on a free display number, with a connection that watches the root
// window for top-level windows being mapped. The root window is black, so a
// window mapped without contents of its own (Qt's have no background) reads
// black until its program draws it.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }
    // Waits until a top-level window of width x height is mapped; the time
    // it was seen (and the window in *window), or nothing after timeout.
    std::optional<Clock::time_point> WaitForMap(int width, int height,
                                                std::chrono::milliseconds timeout,
                                                std::uint32_t* window = nullptr);
    // The colour of one pixel of a window as 0xRRGGBB; nothing when it
    // cannot be read.
    std::optional<std::uint32_t> Pixel(std::uint32_t window, int x, int y);
    struct Point {
        int x;
        int y;
    };
    // The colours of several pixels of a window, read in one round trip;
    // nothing for a pixel that cannot be read.
    std::vector<std::optional<std::uint32_t>> Pixels(std::uint32_t window,
                                                     const std::vector<Point>& points);
    // Drops events already queued (windows of an earlier run).
    void Drain();

private:
    pid_t pid_ = -1;
    std::string display_;
    struct Connection;
    Connection* connection_ = nullptr;
};

// A private session bus (dbus-daemon), as every desktop session has one:
// without it each program start has the bus library try to launch one.
// Address() is empty when dbus-daemon could not be started.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// A temporary folder removed with its contents when dropped.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace bench
