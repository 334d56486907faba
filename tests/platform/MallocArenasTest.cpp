// The allocator serves every thread from the main thread's heap.

#include "platform/MallocArenas.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The number of arenas malloc_info reports ("<heap nr=" elements).
int Arenas() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const std::string info(text, size);
    std::free(text);
    int n = 0;
    for (std::size_t at = info.find("<heap nr="); at != std::string::npos;
         at = info.find("<heap nr=", at + 1))
        ++n;
    return n;
}

} // namespace

TEST(MallocArenas, ThreadsThatAllocateGetNoArenaOfTheirOwn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
    platform::ShareOneMallocArena();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            // Larger than the thread's small-block cache, so it reaches the arena.
            std::vector<char> block(64 * 1024, 'x');
            std::vector<std::string> many(200, std::string(100, 'y'));
            EXPECT_EQ(block.back() + many.back().back(), 'x' + 'y');
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Arenas(), 1);
}
