/*
 * Builds a throwaway world for the simulated library in a temporary folder: environment variables
 * point into it, a private copy of the library is loaded from it and the global settings are
 * filled to match. The environment belongs to the whole process, so only one world can be alive at
 * a time. Programs started through Tool inherit it and so work on the same state file as the
 * loaded library.
 */
#include "DetectSimSupport.h"

#include "vcl/IniFiles.h"
#include "vendor/include/VantorSim.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace detect_test {

namespace {
// The destructor clears just these names, so a variable newly set in the constructor has to be
// added here or it leaks into the next test.
const char* const Variables[] = {"VANTORSIM_HOME", "VANTORSIM_STATE", "VANTORSIM_SCENARIO",
                                 "TORVANE_WINDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"};
}

SimulatedWorld::SimulatedWorld(COrvelLib& lib, CQVGlobalVar& global) : lib_(lib) {
    const std::string library = spine_test::BinDir() + "/VantorWL.DLL";
    for (const char* folder : {"home", "windows", "run"})
        fs::create_directories(dir.Path() / folder);
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(dir.Path() / "run", fs::perms::owner_all);
    setenv("VANTORSIM_HOME", (dir / "home").c_str(), 1);
    setenv("VANTORSIM_STATE", (dir / "world.state").c_str(), 1);
    setenv("VANTORSIM_SCENARIO", (spine_test::BinDir() + "/default.scn").c_str(), 1);
    setenv("TORVANE_WINDIR", (dir / "windows").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    // The library seals stored profiles with the user's key: keep it here.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    fs::copy_file(library, dir / "VantorWL.DLL");
    if (!lib.Load((dir / "VantorWL.DLL").c_str()))
        std::abort();
    lib.VantorWL_SetWLProfileDir("Quillon");
    global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
    global.ProfRoot = "Quillon";
    global.OSKind = okWin2000;
}

SimulatedWorld::~SimulatedWorld() {
    for (const char* name : Variables)
        unsetenv(name);
}

int SimulatedWorld::Overlaps() {
    auto* const overlaps =
        reinterpret_cast<VantorSim_GetOverlaps_Fn>(dlsym(lib_.LibHandle, "VantorSim_GetOverlaps"));
    char text[512] = {};
    // A library without this export gives -1, which can't be taken for a count of no overlaps.
    return overlaps != nullptr ? overlaps(text, sizeof text) : -1;
}

int SimulatedWorld::CallCount(const char* name) {
    auto* const count =
        reinterpret_cast<VantorSim_CallCount_Fn>(dlsym(lib_.LibHandle, "VantorSim_CallCount"));
    return count != nullptr ? count(name) : -1;
}

int SimulatedWorld::Tool(const std::vector<std::string>& args) {
    const std::string tool = spine_test::BinDir() + "/vantorsim";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The argument list is complete before the fork: in a child of a threaded process only
    // async-signal-safe calls such as execv and _exit are allowed, and building a vector is not.
    const pid_t child = fork();
    if (child == 0) {
        execv(tool.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and buffers copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace detect_test
