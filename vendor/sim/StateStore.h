#pragma once
// Where the simulation keeps its files, and the live world shared between the
// program that loaded the library and the vantorsim tool.
//
// The live world is a state file in the per-user data folder (or the path in
// VANTORSIM_STATE). It starts as a copy of the scenario and is replaced as a
// whole: a writer takes an exclusive lock on "<state>.lock", writes a
// temporary file beside it and renames it over the state file, so a reader
// always sees one complete world without taking a lock.

#include "vendor/sim/World.h"

#include <functional>
#include <optional>
#include <string>

namespace vantorsim {

// The per-user data folder: $VANTORSIM_HOME, else "$XDG_DATA_HOME/torvane-sim",
// else "~/.local/share/torvane-sim". Created with mode 0700; it must be a
// directory owned by this user, or a link to one. Nothing when it cannot be
// made safe.
std::optional<std::string> DataDirectory(std::string& error);
// The same folder's path, made or not; nothing when no variable names it.
std::optional<std::string> DataDirectoryPath(std::string& error);

// What may stand for a private folder: a symbolic link (or a chain of them)
// to a directory of this user, or the directory itself only.
enum class FolderLinks { Follow, Refuse };

// Makes path a directory of mode 0700 owned by this user. A link allowed by
// links stands for the directory it leads to; what it leads to is never made.
bool EnsurePrivateDirectory(const std::string& path, FolderLinks links, std::string& error);

// Looks at path without making or changing anything.
enum class FolderFound { Directory, Missing, Refused };
FolderFound FindPrivateDirectory(const std::string& path, FolderLinks links, std::string& error);

// $VANTORSIM_STATE, else "<data folder>/world.state".
std::optional<std::string> StatePath(std::string& error);

// The file through which vantorsim holds the calls of one export: beside the
// state file, "<state>.hold", holding the export's name.
std::string HoldPath(const std::string& statePath);

// $VANTORSIM_SCENARIO, else "default.scn" in folder.
std::string ScenarioPath(const std::string& folder);

// Size and modification time of a file, as text; empty when it is missing.
std::string FileStamp(const std::string& path);

// Writes text to path through a temporary file in the same folder and a
// rename; the file gets mode 0600. The temporary files of path left by
// writers that died before their rename are removed first.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);
std::optional<std::string> ReadFile(const std::string& path, std::string& error);

// Removes the temporary files of path ("<path>.tmp.<pid>.XXXXXX") whose
// writer process is gone and that have not changed for a minute; returns how
// many were removed. Anything else in the folder is left alone.
std::size_t RemoveStaleTempFiles(const std::string& path);

class StateStore {
public:
    StateStore(std::string statePath, std::string scenarioPath);

    // The live world: the state file when it belongs to the same scenario
    // file in the same version, else a fresh copy of the scenario (written
    // as the new state).
    std::optional<World> Open(std::string& error);
    // Starts the live world afresh from the scenario.
    std::optional<World> Reset(std::string& error);
    // Changes the live world under the lock: edit returns false (with error)
    // to leave it unchanged. The generation counts up on every change.
    bool Modify(const std::function<bool(World&, std::string&)>& edit, std::string& error);

    // Re-reads the state file when it changed since the last read; true
    // (and world set) when a new world was read.
    bool ReloadIfChanged(World& world);

    const std::string& Path() const { return statePath_; }
    const std::string& Scenario() const { return scenarioPath_; }

private:
    std::optional<World> LoadScenario(std::string& error) const;
    bool Save(World& world, std::string& error);
    std::string stateText_; // the state file as last read or written

    std::string statePath_;
    std::string scenarioPath_;
};

} // namespace vantorsim
