// Whether the display can be reached before Qt tries: Qt's X11 platform
// ends the process with abort() (a core, status 134) when its display is
// missing, which a program started at login before the display exists meets,
// and waits for good on a display server that takes the connection but never
// answers (stopped, frozen, a dead forwarded display).

#include "vcl/Forms.h"

#include "platform/OverdueExit.h"
#include "platform/TextEscape.h"

#include <QDir>
#include <QLibraryInfo>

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

// Qt chooses Wayland only where its Wayland platform is installed; without
// it Qt uses X11 whatever WAYLAND_DISPLAY says.
bool QtHasWaylandPlatform() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// The Wayland display Qt will use on platform (QT_QPA_PLATFORM's name), or
// null when Qt will not use Wayland.
const char* ChosenWaylandDisplay(const std::string& platform) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform.empty() || platform == "wayland") && wayland != nullptr && *wayland != '\0' &&
        QtHasWaylandPlatform())
        return wayland;
    return nullptr;
}

std::string Quoted(const char* value) {
    return platform::QuotedEscaped(value != nullptr ? value : "");
}

} // namespace

bool TApplication::DisplayReachable(AnsiString* problem) {
    const std::string platform = NamedPlatform();
    if (!platform.empty() && platform != "xcb")
        return true;
    // A Wayland session is left to Qt where Qt can use it; should it fall
    // back to X11 without a display, its fatal message is caught too.
    if (ChosenWaylandDisplay(platform) != nullptr)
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
    int screen = 0;
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(display, &screen), xcb_disconnect);
    const int error = xcb_connection_has_error(connection.get());
    // Qt would name a screen that does not exist a missing platform plugin.
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return refuse("the display " + Quoted(display) + " has no screen " +
                      std::to_string(screen));
    if (error != 0)
        return refuse("cannot connect to the display " + Quoted(display));
    if (!Initialized())
        displayProbe_ = std::move(connection);
#endif
    return true;
}

bool TApplication::OpenDisplay(std::chrono::milliseconds bound,
                               const std::function<void()>& reportOverdue, AnsiString* problem) {
    if (Initialized())
        return true;
    const platform::OverdueExit overdue(bound, reportOverdue, 1);
    if (!DisplayReachable(problem))
        return false;
    Initialize();
    return true;
}

std::string TApplication::DisplayShown() {
    const char* wayland = ChosenWaylandDisplay(NamedPlatform());
    return Quoted(wayland != nullptr ? wayland : std::getenv("DISPLAY"));
}
