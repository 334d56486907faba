// The signals that ask a desktop program to end (SIGTERM from "kill" and
// from a session manager, SIGHUP when its terminal or session goes, SIGINT
// from Ctrl+C in the terminal that started it) turned into bytes on a pipe,
// so the program's own event loop can take them and end through its normal
// close path rather than being killed mid-work. And SIGPIPE, which must not
// end a program at all.
#pragma once

#include <spawn.h>
#include <sys/types.h>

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

// From now on a write to a pipe or socket whose reader has gone (a closed
// standard output, a peer that left) fails with EPIPE where it is made
// instead of ending the process with SIGPIPE.
void IgnoreBrokenPipes();

// posix_spawn (posix_spawnp when search) of program with argv and this
// process's environment; the child starts with SIGPIPE at its default
// action, as programs expect, whatever this process does with it. Returns
// posix_spawn's error (0 when started).
int SpawnWithDefaultPipeSignal(pid_t* child, const char* program, char* const argv[], bool search);

} // namespace platform
