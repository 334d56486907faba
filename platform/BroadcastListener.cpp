/*
 * Runs the receiving end of a channel. Construction opens a socket in the runtime folder and, if
 * that succeeds, starts one thread that polls a wake descriptor, the listening socket and the
 * accepted connections together. A connection that becomes readable has its one datagram decoded,
 * handed to the callback and answered, and is then closed; an idle one is closed at its deadline.
 * Destruction signals the thread, joins it and only then removes the socket file. The functions at
 * the end check beforehand whether the socket path will fit and put the failure into words.
 */
#include "platform/Broadcast.h"

#include "platform/BroadcastSocket.h"
#include "platform/PrivateFolders.h"
#include "platform/ProcessEnd.h"
#include "platform/TextEscape.h"
#include "platform/UniqueFd.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using detail::UniqueFd;

// Connections are served side by side; one that sends nothing is dropped
// after this long. When this many wait at once, the longest waiting one is
// dropped for a new one, so a flood of idle connections never shuts out a
// sender that speaks.
constexpr std::chrono::milliseconds kReceiveBound{1000};
constexpr std::size_t kMaxPending = 64;

using Clock = std::chrono::steady_clock;

// An accepted connection that has not sent anything yet. Owning the descriptor means that removing
// the entry hangs up on the sender.
struct Pending {
    UniqueFd connection;
    Clock::time_point deadline;
};

// Shared by all listeners of the process, so two on the same channel get different socket names. A
// number is used up even when opening fails later.
std::atomic<unsigned>& SocketCounter() {
    static std::atomic<unsigned> counter{0};
    return counter;
}

} // namespace

// Holds the socket, the thread and the outcome of opening. The callback runs on that thread, so it
// must not destroy its own listener: the destructor would join the thread it runs on.
class BroadcastListener::Impl {
public:
    Impl(Callback callback, std::string channel)
        : callback_(std::move(callback)), channel_(std::move(channel)) {
        // The thread starts last, when the stop event and both descriptors it uses exist. After a
        // failure the object stays usable for reading the error.
        if (Open())
            thread_ = std::thread([this] { Run(); });
    }

    // The stop event frees a callback that is waiting on it, and the write to wake_ ends the poll;
    // both must come before the join. The event is closed after the join because the thread may
    // use it until then.
    ~Impl() {
        if (thread_.joinable()) {
            SetEvent(stopEvent_);
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof(one));
            thread_.join();
        }
        if (!path_.empty())
            ::unlink(path_.c_str());
        CloseHandle(stopEvent_);
    }

    bool listening = false;
    DWORD error = ERROR_SUCCESS;
    std::string errorText; // empty: the system's text of error
    const std::string& Channel() const { return channel_; }

private:
    bool Fail(DWORD code) {
        error = code;
        return false;
    }

    bool FailTooLong(const SocketPathTooLong& fault) {
        errorText = SocketPathTooLongText(
            fault, [](const std::string& value) { return QuotedEscaped(value); });
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    }

    // The socket is bound under a temporary name and renamed into place
    // once it listens, so a sender never finds a socket that refuses it
    // and mistakes it for a stale one.
    bool Open() {
        if (!IsValidObjectName(channel_))
            return Fail(ERROR_INVALID_NAME);
        const auto directory = RuntimeDirectory();
        if (!directory)
            return Fail(GetLastError());
        // Taken atomically, as listeners may be constructed on several threads at once.
        const unsigned n = SocketCounter().fetch_add(1);
        const std::string name = detail::BroadcastSocketName(channel_, ::getpid(), n);
        const std::string path = *directory + "/" + name;
        // The prefix makes this five bytes longer than the final path, so it decides what fits:
        // with the 107 bytes Linux allows, a final path of 104 is refused because the temporary
        // one needs 109.
        const std::string temporary = *directory + "/.new." + name;
        const auto address = detail::UnixAddress(temporary);
        if (!address || !detail::UnixAddress(path))
            return FailTooLong({temporary, *directory});
        socket_ = UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!socket_.Valid() || !wake_.Valid())
            return Fail(ErrorFromErrno(errno));
        ::unlink(temporary.c_str());
        if (::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
                0 ||
            ::listen(socket_.Get(), SOMAXCONN) != 0) {
            // Saved first, because the unlink may overwrite errno.
            const int code = errno;
            ::unlink(temporary.c_str());
            return Fail(ErrorFromErrno(code));
        }
        // Renaming moves only the name; the socket goes on listening, and senders can connect to
        // it under the new path.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int code = errno;
            ::unlink(temporary.c_str());
            return Fail(ErrorFromErrno(code));
        }
        // Set only after the rename, so the destructor never unlinks a path that this listener did
        // not take.
        path_ = path;
        // A process that ends without waiting for its threads leaves no
        // socket that a sender would take for a live instance's.
        AtEndProcessNow([path] { ::unlink(path.c_str()); });
        // Manual reset, initially unset: once signalled it stays so, and a callback that starts
        // waiting late still sees the stop.
        stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        listening = true;
        return true;
    }

    // Each round rebuilds the poll list, waits until something happens or the oldest connection
    // expires, and then sorts the connections into served, dropped and still waiting.
    void Run() {
        SetCurrentThreadStopEvent(stopEvent_);
        std::deque<Pending> pending; // oldest first
        std::vector<pollfd> polled;
        for (;;) {
            // Slots 0 and 1 are fixed; connections follow from slot 2 in the order of pending,
            // which the loop below relies on.
            polled.assign({{wake_.Get(), POLLIN, 0}, {socket_.Get(), POLLIN, 0}});
            for (const Pending& entry : pending)
                polled.push_back({entry.connection.Get(), POLLIN, 0});
            // With no connection waiting there is no deadline, and -1 lets poll sleep until a
            // descriptor is ready.
            int timeout = -1;
            if (!pending.empty()) {
                // Every connection gets the same bound when accepted and is appended at the back,
                // so the front one expires first.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    pending.front().deadline - Clock::now());
                // A deadline already passed must become 0, since poll takes a negative timeout as
                // waiting without end.
                timeout =
                    static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
            }
            const int ready = ::poll(polled.data(), polled.size(), timeout);
            if (ready < 0 && errno != EINTR)
                return;
            // Checked before any connection is served, so no further callback starts once a stop
            // is seen.
            if (ready > 0 && polled[0].revents != 0)
                return; // stop requested
            // Served or idle beyond the bound: dropped (closing answers nothing).
            const auto now = Clock::now();
            // Advances once per entry and so keeps polled[2] with the first connection, polled[3]
            // with the second. After a timeout or an interruption the events count as none and
            // only deadlines matter.
            std::size_t index = 2;
            std::deque<Pending> waiting;
            for (Pending& entry : pending) {
                const short events = ready > 0 ? polled[index++].revents : 0;
                // Tested before the hang-up case, because a sender may send and close at once,
                // which reports both flags while the datagram can still be read.
                if (events & POLLIN)
                    Serve(entry.connection);
                else if (events == 0 && entry.deadline > now)
                    waiting.push_back(std::move(entry));
            }
            // Replacing the deque closes the connections that were served, hung up or expired.
            pending = std::move(waiting);
            // New connections join only now: they have no slot in this round's polled, and adding
            // one earlier would upset the index above.
            if (ready > 0 && (polled[1].revents & POLLIN))
                Accept(pending);
        }
    }

    // Takes one connection per round. Others stay in the backlog, and the next poll reports the
    // socket readable again.
    void Accept(std::deque<Pending>& pending) {
        UniqueFd connection(
            ::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.Valid())
            return;
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid())
            return;
        // With 64 waiting, the 65th pushes out the oldest, whose sender sees a hang-up without an
        // answer.
        if (pending.size() >= kMaxPending)
            pending.pop_front();
        pending.push_back(Pending{std::move(connection), Clock::now() + kReceiveBound});
    }

    // Returning early sends no answer, and the caller then closes the connection, so the sender
    // does not count this instance. A hang-up reads as size 0 and is refused by the decoder like
    // any other wrong size.
    void Serve(const UniqueFd& connection) {
        BroadcastWire wire{};
        // MSG_TRUNC reports the real size of a longer datagram.
        const ssize_t size =
            ::recv(connection.Get(), &wire, sizeof(wire), MSG_TRUNC | MSG_DONTWAIT);
        if (size < 0)
            return;
        const auto message = DecodeDatagram(&wire, static_cast<std::size_t>(size), channel_);
        if (!message)
            return;
        // An exception leaving the thread would end the process. It is reported and the answer
        // still goes out, so an answer means the callback finished, not that it succeeded.
        try {
            callback_(*message);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "broadcast handler failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "broadcast handler failed\n");
        }
        const char answer = 'A';
        ::send(connection.Get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    Callback callback_;
    const std::string channel_;
    // Empty until the socket has its final name.
    std::string path_;
    UniqueFd socket_;
    // An eventfd beside the stop event, because poll waits on descriptors and the event is there
    // for callbacks.
    UniqueFd wake_;
    HANDLE stopEvent_ = nullptr;
    std::thread thread_;
};

BroadcastListener::BroadcastListener(Callback callback, std::string channel)
    : impl_(std::make_unique<Impl>(std::move(callback), std::move(channel))) {}

BroadcastListener::~BroadcastListener() = default;

// The results read here and below are written only during construction, before the thread starts,
// so they need no lock.
bool BroadcastListener::IsListening() const {
    return impl_->listening;
}
DWORD BroadcastListener::Error() const {
    return impl_->error;
}
// A prepared sentence wins over the system's text; without an error the result is empty. Trailing
// line ends are cut so that the text can stand inside a message.
std::string BroadcastListener::ErrorText() const {
    if (!impl_->errorText.empty() || impl_->error == ERROR_SUCCESS)
        return impl_->errorText;
    std::string text = SystemErrorText(impl_->error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
const std::string& BroadcastListener::Channel() const {
    return impl_->Channel();
}

// Works from the folder's path alone. The number ~0U is 4294967295, ten digits, so no counter
// value can give a longer path than the one measured here.
std::optional<SocketPathTooLong> CheckListenerSocketRoom(const std::string& channel) {
    const std::string directory = folders::RuntimeDirectoryPath();
    // The longest name a listener of this process may take, under the
    // temporary name it is bound at first.
    const std::string path =
        directory + "/.new." + detail::BroadcastSocketName(channel, ::getpid(), ~0U);
    // The same limit as in UnixAddress, which refuses a path that leaves no byte for the NUL.
    if (path.size() <= detail::kMaxSocketPathLength)
        return std::nullopt;
    return SocketPathTooLong{path, directory};
}

// The user changes XDG_RUNTIME_DIR, not the folder made in it: the text
// names its value.
std::string SocketPathTooLongText(const SocketPathTooLong& fault,
                                  const std::function<std::string(const std::string&)>& show) {
    // An empty variable is treated like an unset one, as there is no value worth showing.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string change = runtime != nullptr && *runtime != '\0'
                                   ? "set XDG_RUNTIME_DIR to a shorter folder than " +
                                         show(runtime) + " (the sockets go into " +
                                         show(fault.directory) + ")"
                                   : "set XDG_RUNTIME_DIR to a short folder of your own";
    return "the socket path " + show(fault.path) + " is too long for a socket (" +
           std::to_string(fault.path.size()) + " bytes; at most " +
           std::to_string(detail::kMaxSocketPathLength) + " fit): " + change + ".";
}

} // namespace platform
