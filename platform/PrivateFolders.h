// The per-user folders of the stand-in in plain POSIX terms (an errno value
// for a failure), with no handle, last-error or other shared state: the
// data protection unit and UserDirs both build on it, and UserDirs turns the
// errno values into the system's error codes.
#pragma once

#include <string>

namespace platform::folders {

// Makes path a private directory: each missing level is created with mode
// 0700 (existing ones only need to be directories); the last level must be a
// real directory (not a symbolic link) owned by this user and is narrowed to
// 0700 when wider. 0 when done, else an errno value (EACCES for a folder that
// is not ours or no directory, ENOTDIR for a path that is not absolute or
// runs through a file).
int MakePrivateDirectory(const std::string& path);

// "$XDG_RUNTIME_DIR/torvane" when XDG_RUNTIME_DIR is an absolute path, else
// "/tmp/torvane-<uid>" (not created here).
std::string RuntimeDirectoryPath();

// "$XDG_CONFIG_HOME/torvane" when XDG_CONFIG_HOME is an absolute path, else
// "~/.config/torvane"; empty when no home folder is known (not created here).
std::string ConfigDirectoryPath();

} // namespace platform::folders
