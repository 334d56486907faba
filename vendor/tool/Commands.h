#pragma once
// The commands of vantorsim, each a change of the live world (or a report of
// it). Kept apart from the program's entry so that they can be tested.

#include "vendor/sim/StateStore.h"

#include <optional>
#include <string>
#include <vector>

namespace vantorsim {

// Which notice a command asks the running programs for.
enum class Notice { None, DeviceChange, PowerSuspend, PowerResume };

struct CommandResult {
    // 0 done; 1 refused: an argument or the world does not allow it (message
    // says why, in one line); 2 wrong usage: no or an unknown command, or the
    // wrong number of arguments (message is followed by the usage).
    int exitCode = 0;
    std::string message; // for standard output (done) or standard error
    Notice notice = Notice::None;
};

// The usage error of a command line of the wrong shape (no or an unknown
// command, the wrong number of arguments), or nothing: it needs no world.
std::optional<CommandResult> CheckUsage(const std::vector<std::string>& args);

// Runs one command (args[0] is its name) on the world behind store.
CommandResult RunCommand(StateStore& store, const std::vector<std::string>& args);

// The usage text.
std::string UsageText();

} // namespace vantorsim
