/*
 * Builds a temporary folder tree in which the program runs on its own copies and data, then
 * changes that world between runs. The constructor copies the files and fills the environment map,
 * which the seeding child receives too. Seeding remembers how many profiles it has stored, so a
 * later call adds just the difference. The other methods edit the map, or work straight on the
 * files to reset, re-date or read them.
 */
#include "ProfileStartWorld.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file can't be opened, so callers treat a missing file like an
// empty one.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

ProfileWorld::ProfileWorld(const std::string& bin, const std::string& display,
                           const std::string& bus)
    : bin_(bin) {
    const fs::path root = folder_.Path();
    programFolder_ = (root / "bin").string();
    for (const char* folder : {"bin", "home", "config", "run"})
        fs::create_directories(root / folder);
    // The XDG base directory specification wants the runtime folder open to its owner alone (mode
    // 0700).
    fs::permissions(root / "run", fs::perms::owner_all);
    for (const char* file : {"Torvane", "VantorWL.DLL", "default.scn"})
        fs::copy_file(fs::path(bin) / file, root / "bin" / file);
    program_ = programFolder_ + "/Torvane";
    environment_ = {
        {"DISPLAY", display},
        {"QT_QPA_PLATFORM", "xcb"},
        {"HOME", (root / "home").string()},
        {"XDG_RUNTIME_DIR", (root / "run").string()},
        {"XDG_CONFIG_HOME", (root / "config").string()},
        {"VANTORSIM_HOME", (root / "home").string()},
        {"VANTORSIM_STATE", (root / "home" / "world.state").string()},
    };
    if (!bus.empty())
        environment_["DBUS_SESSION_BUS_ADDRESS"] = bus;
}

bool ProfileWorld::SeedUpTo(int count) {
    if (count <= stored_)
        return true;
    // With 16 stored and a count of 256 the child is passed 240 and 17, so numbering goes on after
    // the existing profiles.
    Child seed(bin_ + "/seed-profiles",
               {programFolder_ + "/VantorWL.DLL", std::to_string(count - stored_),
                std::to_string(stored_ + 1)},
               environment_);
    if (!seed.WaitExit(std::chrono::hours(1)) || seed.ExitCode() != 0)
        return false;
    // Set after success alone: after a failure or timeout the next call starts from the old count
    // again.
    stored_ = count;
    return true;
}

void ProfileWorld::SetNotices(bool available) {
    if (available)
        environment_.erase("VANTORSIM_NO_NOTICES");
    else
        environment_["VANTORSIM_NO_NOTICES"] =
            std::string(1, '1'); // a string: GCC 12 misreads a literal here
}

bool ProfileWorld::SetStoreTimeAhead() {
    timespec ahead[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &ahead[0]);
    ahead[0].tv_sec += 86400;
    ahead[1] = ahead[0];
    bool any = false;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(folder_.Path()) / "home" / "profiles", error)) {
        // Sets access and modification time alike. A stray file, or one folder that can't be
        // changed, fails the whole call.
        if (!entry.is_directory() || ::utimensat(AT_FDCWD, entry.path().c_str(), ahead, 0) != 0)
            return false;
        any = true;
    }
    // False for an empty or missing store, where no time was moved.
    return any;
}

void ProfileWorld::FreshSettings() {
    std::error_code ignored;
    fs::remove(fs::path(programFolder_) / "Torvane.bin", ignored);
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
        const std::string name = entry.path().filename().string();
        // The underscore spares Torvane.Log, which is emptied below instead of removed.
        if (name.rfind("Torvane_", 0) == 0 && entry.path().extension() == ".Log")
            fs::remove(entry.path(), ignored);
    }
    std::ofstream(fs::path(programFolder_) / "Torvane.Log", std::ios::trunc);
}

bool ProfileWorld::Logged(const std::string& text) const {
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Torvane", 0) == 0 && entry.path().extension() == ".Log" &&
            ReadText(entry.path()).find(text) != std::string::npos)
            return true;
    }
    return false;
}

int ProfileWorld::ProfCount() const {
    std::istringstream lines(ReadText(fs::path(programFolder_) / "Torvane.bin"));
    // The first matching line counts, whatever its section; "ProfCount=12" gives 12 once its
    // ten-character key is skipped.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ProfCount=", 0) == 0)
            return std::atoi(line.c_str() + 10);
    return -1;
}

} // namespace bench
