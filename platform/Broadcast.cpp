/*
 * Carries a message from one instance to the others over Unix sockets, and holds the rules for
 * what a receiver accepts. On the sending side a message is encoded into a fixed-size record, the
 * channel's sockets are found by file name, each is connected to and sent the record, and the open
 * connections are then polled for answers. On the receiving side a datagram passes a size check
 * and then a list of accepted messages. The naming helpers in detail serve both sides, so what a
 * listener binds is what a sender finds.
 */
#include "platform/Broadcast.h"

#include "platform/BroadcastSocket.h"
#include "platform/UniqueFd.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinMessages.h"
#include "platform/WinSync.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace detail {

std::string BroadcastSocketName(const std::string& channel, long pid, unsigned n) {
    return channel + "." + std::to_string(pid) + "." + std::to_string(n) + ".sock";
}

// Channel names may be prefixes of one another, so the whole name is checked: for channel "A", the
// file "A.B.12.0.sock" leaves "B.12.0", whose letter refuses it. A listener's temporary
// ".new.Quillon.12.0.sock" fails the prefix test for "Quillon" and stays unseen until renamed.
bool IsBroadcastSocketOf(const std::string& fileName, const std::string& channel) {
    if (fileName.size() <= channel.size() + 1 ||
        fileName.compare(0, channel.size(), channel) != 0 || fileName[channel.size()] != '.')
        return false;
    // The rest must be exactly "<digits>.<digits>.sock".
    const std::string rest = fileName.substr(channel.size() + 1);
    const std::string suffix = ".sock";
    if (rest.size() <= suffix.size() ||
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string numbers = rest.substr(0, rest.size() - suffix.size());
    // In "12.0" the dot is at 2; an empty number on either side of it or a second dot is refused.
    const auto dot = numbers.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == numbers.size())
        return false;
    return std::all_of(numbers.begin(), numbers.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); }) &&
           numbers.find('.', dot + 1) == std::string::npos;
}

std::optional<sockaddr_un> UnixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the terminating NUL copied below needs the last byte.
    if (path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

} // namespace detail

namespace {

using detail::UniqueFd;

// Folds ASCII letters only, so the result does not depend on the locale.
std::string FoldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsAcceptedPowerCode(std::uint64_t code) {
    return code == PBT_APMSUSPEND || code == PBT_APMRESUMECRITICAL ||
           code == PBT_APMRESUMESUSPEND || code == PBT_APMRESUMEAUTOMATIC;
}

// Connects to one listener socket; an invalid descriptor when nobody listens
// there (a socket left behind by an ended instance is removed).
UniqueFd ConnectTo(const std::string& path) {
    const auto address = detail::UnixAddress(path);
    if (!address)
        return {};
    // Non-blocking, so a listener whose backlog is full makes the connect fail at once instead of
    // holding up the receivers after it.
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid())
        return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        // Only a refusal shows that the file has no listener behind it. Other errors, such as a
        // full backlog, may come from a live instance, so its file stays.
        if (errno == ECONNREFUSED)
            ::unlink(path.c_str());
        return {};
    }
    // The folder is private, but a listener is still only trusted when it
    // runs under our own user id.
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::geteuid())
        return {};
    return fd;
}

std::vector<std::string> ChannelSockets(const std::string& directory, const std::string& channel) {
    std::vector<std::string> paths;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return paths;
    while (const dirent* entry = ::readdir(dir))
        if (detail::IsBroadcastSocketOf(entry->d_name, channel))
            paths.push_back(directory + "/" + entry->d_name);
    ::closedir(dir);
    // Directory order is arbitrary; sorting makes the order of delivery repeatable for the same
    // set of files.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Waits until every receiver answered or hung up, or the bound passed.
int CollectAcknowledgements(std::vector<UniqueFd>& pending, std::chrono::milliseconds bound) {
    // One fixed deadline covers every round, so receivers that answer one by one do not extend the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int acknowledged = 0;
    while (!pending.empty()) {
        // Rounded up: a receiver gets the whole bound, not a millisecond less.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        std::vector<pollfd> polls;
        for (const UniqueFd& fd : pending)
            polls.push_back({fd.Get(), POLLIN, 0});
        const int ready = ::poll(polls.data(), polls.size(), static_cast<int>(left.count()));
        // An interrupted poll leaves revents at zero, so the loop below skips every entry and the
        // next round polls again with the time that remains.
        if (ready < 0 && errno != EINTR)
            break;
        // Goes backwards because erasing shifts later elements: the indexes still to be visited
        // keep matching between polls and pending.
        for (std::size_t i = polls.size(); i-- > 0;) {
            if (polls[i].revents == 0)
                continue;
            char answer = 0;
            // A receiver that closes without answering reads as 0 bytes; it leaves the pending
            // list but is not counted.
            if (::recv(pending[i].Get(), &answer, 1, MSG_DONTWAIT) == 1 && answer == 'A')
                ++acknowledged;
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return acknowledged;
}

} // namespace

std::optional<BroadcastWire> EncodeBroadcast(const BroadcastMessage& message) {
    BroadcastWire wire{};
    wire.magic = kBroadcastMagic;
    wire.wParam = message.wParam;
    wire.lParam = message.lParam;
    // Numbers from here up mean something only inside this process, so the name travels instead
    // and a message number of 0 tells the receiver to look at it.
    if (message.message >= kFirstRegisteredMessage) {
        const std::string name = RegisteredMessageName(message.message);
        // The name must leave room for its NUL, so at most 127 characters fit the 128-byte field.
        if (name.empty() || name.size() >= sizeof(wire.name))
            return std::nullopt;
        std::memcpy(wire.name, name.c_str(), name.size() + 1);
        wire.message = 0;
    } else {
        wire.message = message.message;
    }
    return wire;
}

std::optional<BroadcastMessage> DecodeBroadcast(const BroadcastWire& wire,
                                                const std::string& channel) {
    if (wire.magic != kBroadcastMagic || wire.lParam != 0)
        return std::nullopt;
    // The name comes from another process and may lack its NUL; the string is built only up to a
    // terminator found inside the field.
    const char* end = static_cast<const char*>(std::memchr(wire.name, '\0', sizeof(wire.name)));
    if (end == nullptr)
        return std::nullopt;
    const std::string name(wire.name, end);
    if (wire.message == 0) {
        // Case does not matter here: on channel "Quillon" the name "quillon_notifymsg" is accepted
        // as well.
        if (FoldCase(name) != FoldCase(channel + "_NotifyMsg") ||
            (wire.wParam != 1 && wire.wParam != 9))
            return std::nullopt;
        const UINT local = RegisterWindowMessage(name.c_str());
        if (local == 0)
            return std::nullopt;
        return BroadcastMessage{local, wire.wParam, 0};
    }
    // A standard message must come with an empty name; a record that carries both a number and a
    // name is malformed.
    if (!name.empty())
        return std::nullopt;
    if ((wire.message == WM_DEVICECHANGE && wire.wParam == DBT_DEVNODES_CHANGED) ||
        (wire.message == WM_POWERBROADCAST && IsAcceptedPowerCode(wire.wParam)))
        return BroadcastMessage{wire.message, wire.wParam, 0};
    return std::nullopt;
}

std::optional<BroadcastMessage> DecodeDatagram(const void* bytes, std::size_t size,
                                               const std::string& channel) {
    // A datagram of 200 bytes is refused by its reported size, even though the caller's buffer
    // holds a full 152-byte record from it.
    if (bytes == nullptr || size != sizeof(BroadcastWire))
        return std::nullopt;
    BroadcastWire wire;
    // Copied rather than cast, as the bytes need not be aligned for the record's 64-bit fields.
    std::memcpy(&wire, bytes, sizeof wire);
    return DecodeBroadcast(wire, channel);
}

int BroadcastSend(const std::string& channel, const BroadcastWire& wire,
                  std::chrono::milliseconds ackBound) {
    // The channel becomes part of file names, so it is checked before any path is built from it.
    if (!IsValidObjectName(channel)) {
        SetLastError(ERROR_INVALID_NAME);
        return -1;
    }
    const auto directory = RuntimeDirectory();
    if (!directory)
        return -1;
    // Everyone gets the message first, then the answers are collected, so a
    // receiver that hangs costs the bound once, not once per receiver.
    std::vector<UniqueFd> pending;
    for (const std::string& path : ChannelSockets(*directory, channel)) {
        UniqueFd fd = ConnectTo(path);
        // MSG_NOSIGNAL turns a receiver that has just hung up into a failed send instead of a
        // SIGPIPE that would end this process. The descriptor must stay open in pending, since the
        // answer comes back on the same connection.
        if (fd.Valid() && ::send(fd.Get(), &wire, sizeof(wire), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(sizeof(wire)))
            pending.push_back(std::move(fd));
    }
    // With no listeners this returns 0 at once, which callers must tell apart from the -1 of a
    // failure.
    return CollectAcknowledgements(pending, ackBound);
}

int BroadcastPost(const std::string& channel, const BroadcastMessage& message,
                  std::chrono::milliseconds ackBound) {
    const auto wire = EncodeBroadcast(message);
    if (!wire) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return BroadcastSend(channel, *wire, ackBound);
}

int BroadcastDeviceNotice(const std::string& channel, std::uint32_t message, std::uint64_t wParam,
                          std::chrono::milliseconds ackBound) {
    return BroadcastPost(channel, BroadcastMessage{message, wParam, 0}, ackBound);
}

} // namespace platform
