/*
 * Checks that raw device messages become events only for the net and usb subsystems and the
 * actions add and remove, then that a listener can be built and destroyed. The first part is pure
 * parsing of a header followed by NUL-separated KEY=value fields, so it needs no device.
 */
#include "platform/DeviceEvents.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(DeviceEvents, OnlyNetAndUsbArrivalsAndRemovalsCount) {
    struct Case {
        std::string message;
        bool counts;
    };
    // The s suffix keeps the embedded NULs; a plain C string would end at the header and lose the
    // fields.
    const Case cases[] = {
        {"add@/devices/x/net/wlan0\0ACTION=add\0DEVPATH=/devices/x/net/wlan0\0SUBSYSTEM=net\0"s,
         true},
        {"remove@/devices/u/1-1\0ACTION=remove\0DEVPATH=/devices/u/1-1\0SUBSYSTEM=usb\0SEQNUM=9"s,
         true},
        {"change@/devices/x\0ACTION=change\0SUBSYSTEM=net\0"s, false},
        {"add@/devices/b\0ACTION=add\0SUBSYSTEM=block\0"s, false},
        {"libudev\0\xfe\xed\xca\xfe ACTION=add\0SUBSYSTEM=net\0"s, false},
        {"add@/devices/x"s, false},
        {""s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseDeviceEvent(c.message).has_value(), c.counts) << c.message;
    const auto event = platform::ParseDeviceEvent(cases[0].message);
    // An assertion, because the lines below dereference the optional.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->action, "add");
    EXPECT_EQ(event->subsystem, "net");
    EXPECT_EQ(event->devpath, "/devices/x/net/wlan0");
}

TEST(DeviceEvents, ListenerStartsAndStopsQuietly) {
    // The kernel may deliver nothing here; the listener must still come and
    // go without blocking or reporting anything on its own.
    int calls = 0;
    {
        platform::DeviceEventListener listener([&](const platform::DeviceEvent&) { ++calls; });
        (void)listener.IsListening();
    }
    SUCCEED();
}

} // namespace
