// Whether the display can be reached before Qt tries: Qt's X11 platform
// ends the process with abort() (a core, status 134) when its display is
// missing, which a program started at login before the display exists meets.

#include "vcl/Forms.h"

#ifdef TORVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The platform Qt will use: QT_QPA_PLATFORM's name (before any ':' options),
// or empty when it chooses itself.
std::string NamedPlatform() {
    const char* named = std::getenv("QT_QPA_PLATFORM");
    if (named == nullptr)
        return std::string();
    const std::string value = named;
    return value.substr(0, value.find(':'));
}

} // namespace

bool TApplication::DisplayReachable(AnsiString* problem) {
    const std::string platform = NamedPlatform();
    if (!platform.empty() && platform != "xcb")
        return true;
    // In a Wayland session Qt may choose its Wayland platform; should it
    // fall back to X11 without a display, its fatal message is caught too.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (platform.empty() && wayland != nullptr && *wayland != '\0')
        return true;
    const char* display = std::getenv("DISPLAY");
    auto refuse = [problem](const std::string& why) {
        if (problem)
            *problem = AnsiString(why);
        return false;
    };
    if (display == nullptr || *display == '\0')
        return refuse("no display to show windows on (DISPLAY is not set)");
#ifdef TORVANE_HAVE_XCB
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(display, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0)
        return refuse("cannot connect to the display \"" + std::string(display) + "\"");
    if (!Initialized())
        displayProbe_ = std::move(connection);
#endif
    return true;
}
