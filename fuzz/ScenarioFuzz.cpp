// Scenario and state files of the simulated library. Any text either parses
// or names what is wrong; a world that parses must come back the same from
// its own text form.

#include "vendor/sim/World.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto world = vantorsim::ParseWorld(text, error);
    if (!world) {
        if (error.empty()) {
            std::fprintf(stderr, "a scenario was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = vantorsim::SerializeWorld(*world);
    std::string again;
    const auto reread = vantorsim::ParseWorld(written, again);
    if (!reread || vantorsim::SerializeWorld(*reread) != written) {
        std::fprintf(stderr, "a world does not read back from its own text: %s\n--\n%s\n",
                     again.c_str(), written.c_str());
        std::abort();
    }
    return 0;
}
