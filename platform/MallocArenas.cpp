/*
 * Limits the allocator to a single arena shared by all threads.
 */
#include "platform/MallocArenas.h"

#include <malloc.h>

namespace platform {

void ShareOneMallocArena() {
    mallopt(M_ARENA_MAX, 1);
}

} // namespace platform
