#include "vcl/DisplayWatch.h"

#include "platform/ProcessEnd.h"

#ifdef TORVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <thread>

namespace vcl {

void WatchDisplayLoss(std::shared_ptr<void> connection) {
#ifdef TORVANE_HAVE_XCB
    if (!connection)
        return;
    // Never ends while the display lasts, and the process does not wait for
    // it; the connection goes with the process.
    std::thread([connection = std::move(connection)] {
        auto* const display = static_cast<xcb_connection_t*>(connection.get());
        // Nothing is asked on this connection, so little ever arrives (a
        // keyboard mapping notice); the wait ends when the server has gone.
        while (xcb_generic_event_t* const event = xcb_wait_for_event(display))
            std::free(event);
        platform::BeginProcessEnd(1);
    }).detach();
#else
    (void)connection;
#endif
}

} // namespace vcl
