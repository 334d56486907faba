// The kernel's device events (netlink uevents) as a source of device-change
// notices. Only network and USB devices being added or removed count. No
// special rights are needed; where the socket cannot be opened the listener
// stays silent.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DeviceEvent {
    std::string action;    // "add" or "remove"
    std::string subsystem; // "net" or "usb"
    std::string devpath;
};

// Parses one kernel uevent ("add@/devices/...\0ACTION=add\0SUBSYSTEM=net\0...");
// nothing for a message that is malformed or not a net/usb add/remove.
std::optional<DeviceEvent> ParseDeviceEvent(std::string_view message);

class DeviceEventListener {
public:
    using Callback = std::function<void(const DeviceEvent&)>;

    // Starts listening; the callback runs on the listener's own thread,
    // whose stop event (GetCurrentThreadStopEvent) is set when the listener
    // is being destroyed: a callback that waits on another thread must also
    // wait on it.
    explicit DeviceEventListener(Callback callback);
    ~DeviceEventListener();
    DeviceEventListener(const DeviceEventListener&) = delete;
    DeviceEventListener& operator=(const DeviceEventListener&) = delete;

    bool IsListening() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
