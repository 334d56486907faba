#pragma once
// The loss of the X display seen from a thread of its own. Qt learns of it
// only on the main thread, through the message loop; a main thread held
// inside a call that hangs would keep the program running, displayless,
// until the call returned.

#include <memory>

namespace vcl {

// Takes an open xcb connection (xcb_connection_t) to the display Qt uses
// and keeps it for the rest of the process; when the server goes away, the
// process begins to end with status 1 (platform::BeginProcessEnd), which
// its bound then carries out if the main thread cannot. Nothing happens for
// an empty pointer (no X display: Wayland, offscreen).
void WatchDisplayLoss(std::shared_ptr<void> connection);

} // namespace vcl
