#pragma once
// The private world of the profile start-up benchmark: a copy of the
// program's folder (the utility, the simulated library, its scenario, the
// debug-log switch file and the settings file), the library's data folder
// with its profile store, and the environment both run in.

#include "BenchProcess.h"

#include <map>
#include <string>

namespace bench {

class ProfileWorld {
public:
    // bin: the build's program folder (with seed-profiles).
    ProfileWorld(const std::string& bin, const std::string& display, const std::string& bus);

    const std::string& Program() const { return program_; }
    const std::map<std::string, std::string>& Environment() const { return environment_; }

    // Adds profiles to the store until it holds count of them.
    bool SeedUpTo(int count);
    // Whether the library may use the kernel's change notices (off: as on a
    // system whose notices are unavailable, through the library's test
    // switch) and whether the profile folders' times lie a day ahead of the
    // clock (the clock stepped back, a restore from a machine ahead).
    void SetNotices(bool available);
    bool SetStoreTimeAhead();
    // No settings file and an empty debug log, as before a first start.
    void FreshSettings();
    // Whether a debug log of the program holds text.
    bool Logged(const std::string& text) const;
    // The settings file's "ProfCount"; -1 when it has none.
    int ProfCount() const;

private:
    std::string bin_;
    TempFolder folder_;
    std::string programFolder_;
    std::string program_;
    std::map<std::string, std::string> environment_;
    int stored_ = 0;
};

} // namespace bench
