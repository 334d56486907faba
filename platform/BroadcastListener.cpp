#include "platform/Broadcast.h"

#include "platform/BroadcastSocket.h"
#include "platform/UniqueFd.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using detail::UniqueFd;

// A connected sender that sends nothing is dropped after this long, so it
// cannot hold up the senders behind it.
constexpr int kReceiveBoundMs = 1000;

std::atomic<unsigned>& SocketCounter() {
    static std::atomic<unsigned> counter{0};
    return counter;
}

} // namespace

class BroadcastListener::Impl {
public:
    Impl(Callback callback, std::string channel)
        : callback_(std::move(callback)), channel_(std::move(channel)) {
        if (Open())
            thread_ = std::thread([this] { Run(); });
    }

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
    const std::string& Channel() const { return channel_; }

private:
    bool Fail(DWORD code) {
        error = code;
        return false;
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
        const unsigned n = SocketCounter().fetch_add(1);
        const std::string name = detail::BroadcastSocketName(channel_, ::getpid(), n);
        const std::string path = *directory + "/" + name;
        const std::string temporary = *directory + "/.new." + name;
        const auto address = detail::UnixAddress(temporary);
        if (!address || !detail::UnixAddress(path))
            return Fail(ERROR_INVALID_NAME);
        socket_ = UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!socket_.Valid() || !wake_.Valid())
            return Fail(ErrorFromErrno(errno));
        ::unlink(temporary.c_str());
        if (::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
                0 ||
            ::listen(socket_.Get(), 16) != 0) {
            const int code = errno;
            ::unlink(temporary.c_str());
            return Fail(ErrorFromErrno(code));
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int code = errno;
            ::unlink(temporary.c_str());
            return Fail(ErrorFromErrno(code));
        }
        path_ = path;
        stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        listening = true;
        return true;
    }

    void Run() {
        SetCurrentThreadStopEvent(stopEvent_);
        while (detail::WaitReadable(socket_, wake_)) {
            UniqueFd connection(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.Valid())
                Serve(connection);
        }
    }

    void Serve(const UniqueFd& connection) {
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid())
            return;
        pollfd poll{connection.Get(), POLLIN, 0};
        if (::poll(&poll, 1, kReceiveBoundMs) != 1)
            return;
        BroadcastWire wire{};
        // MSG_TRUNC reports the real size of a longer datagram.
        const ssize_t size =
            ::recv(connection.Get(), &wire, sizeof(wire), MSG_TRUNC | MSG_DONTWAIT);
        if (size != static_cast<ssize_t>(sizeof(wire)))
            return;
        const auto message = DecodeBroadcast(wire, channel_);
        if (!message)
            return;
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
    std::string path_;
    UniqueFd socket_;
    UniqueFd wake_;
    HANDLE stopEvent_ = nullptr;
    std::thread thread_;
};

BroadcastListener::BroadcastListener(Callback callback, std::string channel)
    : impl_(std::make_unique<Impl>(std::move(callback), std::move(channel))) {}

BroadcastListener::~BroadcastListener() = default;

bool BroadcastListener::IsListening() const {
    return impl_->listening;
}
DWORD BroadcastListener::Error() const {
    return impl_->error;
}
const std::string& BroadcastListener::Channel() const {
    return impl_->Channel();
}

} // namespace platform
