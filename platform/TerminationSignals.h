// The signals that ask a desktop program to end (SIGTERM from "kill" and
// from a session manager, SIGHUP when its terminal or session goes) turned
// into bytes on a pipe, so the program's own event loop can take them and
// end through its normal close path rather than being killed mid-work.
#pragma once

namespace platform {

// Installs the handlers once per process (restarting interrupted calls);
// a caught signal also marks the process as ending (BeginProcessEnd with
// status 0) from a thread of its own, so waits of a busy main thread see it;
// a signal ignored when the process started (nohup) stays ignored. Later
// calls return the same descriptor. Returns the pipe's read end (non-
// blocking, close-on-exec), or -1 when the pipe cannot be made; the
// signals then keep their default action.
int CatchTerminationSignals();

// Reads every byte waiting on the pipe; returns the last signal caught, 0
// when none was waiting.
int TakeTerminationSignal();

} // namespace platform
