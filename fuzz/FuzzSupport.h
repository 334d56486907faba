#pragma once
// What the targets that go through real files share: a private scratch
// folder on tmpfs and a whole-file write that never leaves a partial file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder of this process, created on first use and removed at exit.
const std::string& ScratchFolder();

// Replaces path with exactly these bytes (a new file renamed over the old).
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
