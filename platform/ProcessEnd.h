// The end of the process while a thread cannot be stopped: a thread held
// inside a library call is never killed, and nothing it may still use is
// unloaded or freed. Once the process has begun to end, such a thread is
// left behind instead: the steps that another process would otherwise find
// half done run, and the process ends at once.
#pragma once

#include "platform/WinTypes.h"

#include <chrono>
#include <functional>

namespace platform {

// The process has begun to end with status (the first status given stays):
// from now on a bounded stop that runs out ends the process rather than
// waiting on. Signals ProcessEndingEvent().
void BeginProcessEnd(int status);
bool ProcessEnding();

// A manual-reset event, signalled once the process has begun to end; a wait
// that a hung call can hold watches it to give up after a short grace.
HANDLE ProcessEndingEvent();

// Registers a step for EndProcessNow. A step only finishes or removes what
// another process would find half done (a socket file, a file being
// rewritten); it never frees anything a running thread may use. Steps run
// in the reverse order of their registration.
void AtEndProcessNow(std::function<void()> step);

// Runs the registered steps and ends the process with the status given to
// BeginProcessEnd (0 when none was), without running exit handlers or
// destructors and without waiting for any thread. Threads that call it
// meanwhile wait until the first caller has ended the process.
[[noreturn]] void EndProcessNow();

// Bounds the end of the process from now on: once it has begun to end, a
// thread of its own gives the ordinary close path grace and then ends the
// process itself (EndProcessNow), whatever its other threads are doing, the
// main thread held inside a call that hangs among them. lastWords runs on
// that thread first, unless the process is already exiting (what they use
// may be gone then). Only the first call arms the bound.
void BoundProcessEnd(std::chrono::milliseconds grace, std::function<void()> lastWords = {});

} // namespace platform
