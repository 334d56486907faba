// The per-user channel between running instances (the stand-in for messages
// broadcast to every top-level window).
//
// Every listening instance owns one Unix seqpacket socket in the per-user
// runtime folder, named "<channel>.<pid>.<n>.sock". A sender delivers a
// message to every socket of the channel and waits, with one bound for all,
// until each receiver has handled it and answered. A socket whose listener is
// gone is removed by the next sender.
//
// A registered message crosses by its name (numbers from
// RegisterWindowMessage are per process), a standard one by its number. The
// receiver takes a connection only from a process of its own user id and
// hands on only:
//   - WM_DEVICECHANGE with DBT_DEVNODES_CHANGED,
//   - WM_POWERBROADCAST with a suspend or resume code,
//   - the registered message "<channel>_NotifyMsg" with wParam 1 or 9,
// each with lParam 0 (on Windows several of these carry pointers in lParam).
// Everything else, and anything malformed, is dropped unanswered.
#pragma once

#include "platform/WinTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The profile root the system uses when its settings name none.
inline constexpr const char* kDefaultBroadcastChannel = "Quillon";
inline constexpr std::chrono::milliseconds kDefaultAckBound{3000};

struct BroadcastMessage {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
};

// One datagram on the wire; both ends are processes of one user on one
// machine, so the fields travel in host order.
struct BroadcastWire {
    std::uint32_t magic;   // kBroadcastMagic
    std::uint32_t message; // standard message number, 0 for a registered one
    std::uint64_t wParam;
    std::int64_t lParam;
    char name[128]; // registered message name, zero-ended; empty otherwise
};
inline constexpr std::uint32_t kBroadcastMagic = 0x31425654; // "TVB1"
static_assert(sizeof(BroadcastWire) == 152);
static_assert(offsetof(BroadcastWire, message) == 4);
static_assert(offsetof(BroadcastWire, wParam) == 8);
static_assert(offsetof(BroadcastWire, lParam) == 16);
static_assert(offsetof(BroadcastWire, name) == 24);

// The wire form of message; nothing for a number in the registered range that
// this process never registered.
std::optional<BroadcastWire> EncodeBroadcast(const BroadcastMessage& message);

// The message a listener of channel hands on for wire, with a registered
// message renumbered for this process; nothing when the rules above drop it.
std::optional<BroadcastMessage> DecodeBroadcast(const BroadcastWire& wire,
                                                const std::string& channel);

// DecodeBroadcast for one received datagram of size bytes (size as the
// socket reports it, which for a longer datagram is more than was kept);
// anything but exactly one wire record is dropped.
std::optional<BroadcastMessage> DecodeDatagram(const void* bytes, std::size_t size,
                                               const std::string& channel);

// Sends wire to every listening instance of channel and returns how many
// answered within ackBound; -1 with the last error set when channel is not a
// valid object name or the runtime folder cannot be used.
int BroadcastSend(const std::string& channel, const BroadcastWire& wire,
                  std::chrono::milliseconds ackBound = kDefaultAckBound);

// Encodes and sends; -1 (ERROR_INVALID_PARAMETER) when it cannot be encoded.
int BroadcastPost(const std::string& channel, const BroadcastMessage& message,
                  std::chrono::milliseconds ackBound = kDefaultAckBound);

// A device-change or power notice (WM_DEVICECHANGE / WM_POWERBROADCAST with
// lParam 0) to every instance; returns the number of instances that answered
// within ackBound.
int BroadcastDeviceNotice(const std::string& channel, std::uint32_t message, std::uint64_t wParam,
                          std::chrono::milliseconds ackBound = kDefaultAckBound);

// A listener's socket path that would be too long for a socket address (a
// long runtime folder): the path and the runtime folder it goes into.
struct SocketPathTooLong {
    std::string path;
    std::string directory;
};

// Whether every socket a listener of channel in this process may bind fits
// in a socket address; asked before a start makes anything, as nothing else
// tells so before the listener is made. Creates nothing.
std::optional<SocketPathTooLong> CheckListenerSocketRoom(const std::string& channel);

// The sentence that says so and what to change, with every value from
// outside (a path, XDG_RUNTIME_DIR) written as show gives it.
std::string SocketPathTooLongText(const SocketPathTooLong& fault,
                                  const std::function<std::string(const std::string&)>& show);

// Listens for this process on one channel. The callback runs on the
// listener's own thread, one message at a time; the sender is answered when
// it returns. That thread's stop event (GetCurrentThreadStopEvent) is set
// when the listener is being destroyed, so a callback that waits on another
// thread must also wait on it.
class BroadcastListener {
public:
    using Callback = std::function<void(const BroadcastMessage&)>;

    explicit BroadcastListener(Callback callback, std::string channel = kDefaultBroadcastChannel);
    ~BroadcastListener();
    BroadcastListener(const BroadcastListener&) = delete;
    BroadcastListener& operator=(const BroadcastListener&) = delete;

    // False when the socket could not be set up; Error() then tells why as
    // a system error code (ERROR_FILENAME_EXCED_RANGE when the runtime folder
    // is too long for a socket path) and ErrorText() in a sentence.
    bool IsListening() const;
    DWORD Error() const;
    std::string ErrorText() const;
    const std::string& Channel() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
