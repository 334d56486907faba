#pragma once
// Processes of the start-up benchmark: starting them with a prepared
// environment, reading their resident memory and CPU time, ending them, and
// a private X server with a client that sees windows being mapped.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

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
    // User plus system CPU time consumed so far, in seconds.
    double CpuSeconds() const;
    void End();

private:
    pid_t pid_ = -1;
};

// Xvfb on a free display number, with a connection that watches the root
// window for top-level windows being mapped.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }
    // Waits until a top-level window of width x height is mapped; the time
    // it was seen, or nothing after timeout.
    std::optional<Clock::time_point> WaitForMap(int width, int height,
                                                std::chrono::milliseconds timeout);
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
