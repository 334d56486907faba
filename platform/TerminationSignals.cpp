#include "platform/TerminationSignals.h"

#include "platform/ProcessEnd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// The handler may run on any thread at any moment: it only writes the
// signal's number to the pipe, which is async-signal-safe. The descriptors
// are set before the handlers are installed and never change afterwards.
int pipeRead = -1;
int pipeWrite = -1;
// Wakes the watcher, which marks the process as ending even while the main
// thread is held (waiting for a lock a hung call keeps).
sem_t arrived;
bool watching = false; // set before the handlers are installed

void OnTerminationSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; this one adds nothing.
    [[maybe_unused]] const auto written = ::write(pipeWrite, &byte, 1);
    if (watching)
        ::sem_post(&arrived);
    errno = saved;
}

// Never ends; it only waits, and the process does not wait for it.
void WatchForArrival() {
    while (::sem_wait(&arrived) != 0) {
        if (errno != EINTR)
            return;
    }
    BeginProcessEnd(0);
}

} // namespace

int CatchTerminationSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        pipeRead = fds[0];
        pipeWrite = fds[1];
        // The ending event is made here, not on the watcher's thread while
        // the process may already be exiting.
        (void)ProcessEndingEvent();
        watching = ::sem_init(&arrived, 0, 0) == 0;
        if (watching)
            std::thread(WatchForArrival).detach();
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            // A signal the starter chose to ignore (nohup, or SIGINT for a
            // background job of a shell) stays ignored.
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                continue;
            ::sigaction(signal, &action, nullptr);
        }
    });
    return pipeRead;
}

int TakeTerminationSignal() {
    if (pipeRead < 0)
        return 0;
    int last = 0;
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(pipeRead, &byte, 1);
        if (n == 1) {
            last = byte;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return last;
    }
}

void IgnoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

int SpawnWithDefaultPipeSignal(pid_t* child, const char* program, char* const argv[], bool search) {
    posix_spawnattr_t attributes;
    int error = posix_spawnattr_init(&attributes);
    if (error != 0)
        return error;
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    error = posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (error == 0)
        error = search ? posix_spawnp(child, program, nullptr, &attributes, argv, environ)
                       : posix_spawn(child, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace platform
