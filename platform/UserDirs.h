// Per-user folders of the stand-in and the check of names that become file
// names in them.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Longest object name (mutex, broadcast channel) accepted, in bytes.
constexpr std::size_t kMaxObjectNameLength = 64;

// What keeps a name from becoming part of a file name in a per-user folder.
// Names come from settings files, so they are refused rather than mended.
enum class ObjectNameFault {
    None,
    Empty,
    // '/', '\\', NUL or another control character, "..", or a leading '.'
    // (checked before the length).
    Characters,
    TooLong, // more than kMaxObjectNameLength bytes
};
ObjectNameFault CheckObjectName(const std::string& name);

// True when CheckObjectName finds no fault.
bool IsValidObjectName(const std::string& name);

// The per-user runtime folder for instance locks and broadcast sockets:
// "$XDG_RUNTIME_DIR/torvane" when XDG_RUNTIME_DIR is an absolute path, else
// "/tmp/torvane-<uid>". Created with mode 0700 when missing; an existing one
// must be a real directory (not a symbolic link) owned by this user, and is
// narrowed to 0700 when it is wider. Nothing (and the last error set) when
// the folder cannot be made safe.
std::optional<std::string> RuntimeDirectory();

// The per-user configuration folder "$XDG_CONFIG_HOME/torvane" (or
// "~/.config/torvane"), created 0700 and checked the same way.
std::optional<std::string> ConfigDirectory();

// Makes path a private directory as described above (the parent must exist
// or be creatable with mode 0700). Sets the last error on failure.
bool EnsurePrivateDirectory(const std::string& path);

} // namespace platform
