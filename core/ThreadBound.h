#pragma once
// What follows a bounded stop of a thread that ran out: the thread is still
// inside a call (a library call that hangs) and is never killed.

#include "vcl/Thread.h"

#include <chrono>

// Logs boundLine. When the process is ending, it ends now with its status:
// the thread is left running and nothing it uses is freed or unloaded.
// Otherwise waits for the thread without bound, so that nothing it uses
// goes before it has ended.
void OutwaitThread(TThread& thread, const char* boundLine);

// How long the close path has once the process has begun to end (a signal,
// the display gone, the message loop ended): enough for the engine's own
// bounded stop (2 s) after the pages have finished, so an ordinary end is
// never cut short; past it the process ends without the close path, which a
// main thread held inside a library call that hangs cannot run.
constexpr std::chrono::milliseconds CloseBound{3000};

// Arms that bound for the whole run (see platform::BoundProcessEnd); when it
// passes, the debug log says so before the process ends.
void BoundTheClose(std::chrono::milliseconds bound = CloseBound);
