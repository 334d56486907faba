// How the C library's allocator serves the program's threads.

#pragma once

namespace platform {

// Serves every thread from the one heap of the main thread. By default each
// thread that allocates gets an arena of its own, whose partly used pages
// stay resident for the life of the process; the program's helper threads
// allocate little and seldom, so they gain nothing from their own arenas.
// Call it first thing in main, before any thread is started.
void ShareOneMallocArena();

} // namespace platform
