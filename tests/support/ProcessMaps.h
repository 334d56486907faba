#pragma once
// What this test process has mapped: whether a library or plugin was loaded.

#include <fstream>
#include <string>
#include <string_view>

namespace testsupport {

// Whether a file whose path contains fragment is mapped into this process.
inline bool MappedFileContains(std::string_view fragment) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace testsupport
