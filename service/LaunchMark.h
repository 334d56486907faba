#pragma once
// The mark a launcher puts into the environment of the program it starts, so
// that a launcher started by a launcher starts nothing: two launchers that
// name each other, under any names or links, would otherwise start each other
// without end.
//
// The value is "<launchers>:<device>:<inode>:<launcher path>": how many
// launchers stand above the started program, the file the launcher started,
// and the launcher itself. A launcher starts nothing when it is that very file
// (started directly by a launcher) or when two launchers already stand above
// it (started through a script or another program in between). The mark lives
// on in everything the started utility starts; a launcher started from there
// by hand is not the file the mark names and still works, so only a second
// generation is refused.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kLaunchMarkName = "PELVAR_LAUNCHED";

struct LaunchMark {
    unsigned launchers = 0; // launchers above the marked program
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string launcher; // the launcher that started the marked program
};

// The mark's value; nothing when it is not one.
std::optional<LaunchMark> ParseLaunchMark(const std::string& value);

// The mark a launcher finds in its own environment (value null when the
// variable is not set). An empty value is how shells and unit files clear a
// variable, so it is no mark; a value that is no mark names no launcher and
// counts as none too, but is told apart so that it can be logged.
struct OwnLaunchMark {
    std::optional<LaunchMark> mark;
    bool malformed = false;
};
OwnLaunchMark ReadLaunchMark(const char* value);

// The "NAME=value" entry for starting the program at path from the launcher
// at launcher, which itself got ownMark (null when it has none).
std::string LaunchMarkEntry(const std::string& path, const std::string& launcher,
                            const char* ownMark);

// Whether the two paths reach one file, however each is spelled (a link, a
// second hard link, another spelling of the folder).
bool SameFile(const std::string& a, const std::string& b);

// Why a launcher whose own file is self and whose environment holds ownMark
// (null when none) must start nothing, as a sentence naming the launcher that
// started it. Nothing when it may start its program.
std::optional<std::string> NestedLaunch(const char* ownMark, const std::string& self);
