/*
 * Listens on a netlink socket and hands matching device messages to a callback on a thread of its
 * own. The constructor of Impl opens the socket and an eventfd and starts the thread only if all
 * of that worked. Run then waits on both descriptors, passes each kernel datagram through
 * ParseDeviceEvent and delivers what it accepts. The destructor signals the thread, joins it and
 * only then lets the members go.
 */
#include "platform/DeviceEvents.h"

#include "platform/UniqueFd.h"
#include "platform/WinSync.h"

#include <cerrno>
#include <cstdio>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

std::optional<DeviceEvent> ParseDeviceEvent(std::string_view message) {
    // The header line "action@devpath" comes first; user-space relays
    // (which start with "libudev") have none and are not taken.
    const std::size_t headerEnd = message.find('\0');
    const std::string_view header = message.substr(0, headerEnd);
    // Without a terminating zero there are no fields to read, and headerEnd + 1 below would wrap
    // to 0.
    if (header.find('@') == std::string_view::npos || headerEnd == std::string_view::npos)
        return std::nullopt;
    DeviceEvent event;
    std::size_t pos = headerEnd + 1;
    // Walks the zero-separated fields. With "add@/devices/x" as header, headerEnd is 14 and pos
    // 15; "ACTION=add" ends at 25 and the next field starts at 26. Unknown fields are skipped, and
    // a repeated one overwrites the earlier value.
    while (pos < message.size()) {
        std::size_t end = message.find('\0', pos);
        if (end == std::string_view::npos)
            end = message.size();
        const std::string_view field = message.substr(pos, end - pos);
        if (field.starts_with("ACTION="))
            event.action = field.substr(7);
        else if (field.starts_with("SUBSYSTEM="))
            event.subsystem = field.substr(10);
        else if (field.starts_with("DEVPATH="))
            event.devpath = field.substr(8);
        pos = end + 1;
    }
    // Only the fields decide, not the action in the header. A missing ACTION or SUBSYSTEM stays
    // empty and fails here, while a missing DEVPATH is let through.
    if ((event.action != "add" && event.action != "remove") ||
        (event.subsystem != "net" && event.subsystem != "usb"))
        return std::nullopt;
    return event;
}

class DeviceEventListener::Impl {
public:
    explicit Impl(Callback callback) : callback_(std::move(callback)) {
        socket_ = detail::UniqueFd(
            ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
        wake_ = detail::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!socket_.Valid() || !wake_.Valid())
            return;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = 1; // the kernel's own broadcast group
        if (::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
            0)
            return;
        // Set before the thread starts and not changed afterwards, so IsListening needs no lock.
        listening = true;
        thread_ = std::thread([this] { Run(); });
    }

    ~Impl() {
        if (thread_.joinable()) {
            // The stop event comes first to release a callback that is waiting on it; the eventfd
            // then wakes the wait in Run. The handle is closed after the join because the thread
            // uses it until it ends.
            SetEvent(stopEvent_);
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof(one));
            thread_.join();
        }
        CloseHandle(stopEvent_);
    }

    bool listening = false;

private:
    void Run() {
        // A callback that waits for the main thread gives up when the
        // listener goes, so the join below never waits on a main thread that
        // is itself ending.
        SetCurrentThreadStopEvent(stopEvent_);
        std::vector<char> buffer(16384);
        while (detail::WaitReadable(socket_, wake_)) {
            sockaddr_nl sender{};
            socklen_t senderSize = sizeof(sender);
            const ssize_t n = ::recvfrom(socket_.Get(), buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&sender), &senderSize);
            // Only the kernel (port 0) speaks for the hardware.
            if (n <= 0 || sender.nl_pid != 0)
                continue;
            if (const auto event =
                    ParseDeviceEvent(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
                Deliver(*event);
        }
    }

    // An exception that left the thread's function would terminate the process, so it is logged
    // and the listener goes on with the next event.
    void Deliver(const DeviceEvent& event) {
        try {
            callback_(event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "device event handler failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "device event handler failed\n");
        }
    }

    Callback callback_;
    detail::UniqueFd socket_;
    detail::UniqueFd wake_;
    HANDLE stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread thread_;
};

DeviceEventListener::DeviceEventListener(Callback callback)
    : impl_(std::make_unique<Impl>(std::move(callback))) {}

DeviceEventListener::~DeviceEventListener() = default;

bool DeviceEventListener::IsListening() const {
    return impl_->listening;
}

} // namespace platform
