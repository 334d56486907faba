#pragma once
// What follows a bounded stop of a thread that ran out: the thread is still
// inside a call (a library call that hangs) and is never killed.

#include "vcl/Thread.h"

// Logs boundLine. When the process is ending, it ends now with its status:
// the thread is left running and nothing it uses is freed or unloaded.
// Otherwise waits for the thread without bound, so that nothing it uses
// goes before it has ended.
void OutwaitThread(TThread& thread, const char* boundLine);
