/*
 * Runs the main window inside the test process, in a throwaway program folder. SetUp fills that
 * folder with the library and a scenario and points the environment at it. The test then writes
 * its files, and Start initialises the global state, installs the hooks and creates the skin
 * before it makes the window. The readers go to the settings file and the library's log on disk,
 * so they see what the program has written. Stop ends the window but leaves folder and environment
 * alone, which lets Restart find the same world.
 */
#include "TwinSupport.h"

#include "core/UThrdDetect.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "tests/support/Spawn.h"
#include "ui/UFormRes.h"
#include "ui/UiHooks.h"
#include "ui/UiStartup.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"

#include <chrono>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace twin {

namespace {
// TearDown unsets exactly these names, so a variable added in SetUp belongs here too, or it leaks
// into the next test of the process.
const char* const Variables[] = {"VANTORSIM_HOME", "VANTORSIM_STATE", "VANTORSIM_SCENARIO",
                                 "TORVANE_WINDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                                 "VANTORSIM_LOG"};
}

bool ProcessUntilLong(const std::function<bool()>& done) {
    for (int i = 0; i < 4; ++i)
        if (ProcessUntil(done))
            return true;
    return false;
}

void MainWindowTwin::SetUp() {
    const std::string bin = spine_test::BinDir();
    // The skip returns before anything is set. TearDown still runs after it, so Stop has to cope
    // with a window that was never made.
    if (!fs::exists(bin + "/VantorWL.DLL") || !fs::exists(bin + "/default.scn"))
        GTEST_SKIP() << "VantorWL.DLL is not built in this configuration";
    for (const char* folder : {"bin", "home", "run", "config"})
        fs::create_directories(dir.Path() / folder);
    // The XDG rules want the runtime folder open to its owner alone, whatever the umask gave it.
    fs::permissions(dir.Path() / "run", fs::perms::owner_all);
    fs::copy_file(bin + "/VantorWL.DLL", dir / "bin/VantorWL.DLL");
    fs::copy_file(bin + "/default.scn", dir / "bin/default.scn");
    setenv("VANTORSIM_HOME", (dir / "home").c_str(), 1);
    setenv("VANTORSIM_STATE", (dir / "home/world.state").c_str(), 1);
    setenv("VANTORSIM_SCENARIO", (dir / "bin/default.scn").c_str(), 1);
    setenv("TORVANE_WINDIR", (dir / "bin").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("VANTORSIM_LOG", (dir / "vantorwl.log").c_str(), 1);
    Settings("");
}

void MainWindowTwin::TearDown() {
    Stop();
    for (const char* name : Variables)
        unsetenv(name);
}

void MainWindowTwin::Stop() {
    // As at the program's end: the window (pages, engine, detection), then
    // the skin form.
    if (form != nullptr)
        Application->SetMainForm(nullptr);
    holder_.reset();
    form = nullptr;
    delete FormRes;
    FormRes = nullptr;
    ThrdDetect = nullptr;
    // Runs what the teardown left queued while the hooks and the settings objects still exist;
    // they are released only after this.
    ProcessEvents();
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    GlobalVar.StrIni.reset();
}

// The noted boxes are kept as well, so a check for no boxes at the end of a test covers both runs.
void MainWindowTwin::Restart(StartFlags flags) {
    Stop();
    Start(flags);
}

void MainWindowTwin::Settings(const std::string& text) {
    spine_test::WriteFile(dir / "bin/Torvane.bin", text);
}

void MainWindowTwin::Strings(const std::string& text) {
    spine_test::WriteFile(dir / "bin/Torvane.ini", text);
}

void MainWindowTwin::Scenario(const std::string& text) {
    spine_test::WriteFile(dir / "bin/default.scn", text);
}

std::string MainWindowTwin::SettingsText() const {
    return spine_test::ReadFile(dir / "bin/Torvane.bin");
}

// Opens the file anew on each call, so a polling test sees later writes. The default tells a
// missing key from an empty value.
std::string MainWindowTwin::Value(const std::string& section, const std::string& key) const {
    return TIniFile(AnsiString(dir / "bin/Torvane.bin")).ReadString(section, key, "<absent>").str();
}

std::string MainWindowTwin::DeviceSection() const {
    if (form == nullptr || !form->SelectedDevice)
        return "";
    return std::string(form->SelectedDevice->HWID) + "-" + form->SelectedDevice->Index;
}

void MainWindowTwin::Start(StartFlags flags) {
    // The path has no extension: Settings writes Torvane.bin and Strings Torvane.ini beside it. A
    // failure here returns from Start alone, leaving form null, and WaitAttached then gives false.
    ASSERT_TRUE(GlobalVar.Initialize(flags, AnsiString(dir / "bin/Torvane"), OrvelLib));
    // The hook holds this fixture, so Stop has to clear the hooks before the fixture goes.
    InstallUiHooks([this](TFormMsgBox& box) {
        boxes.push_back(box.LbMsg->Caption().str());
        return boxAnswer;
    });
    CreateApplicationAndSkin();
    holder_ = std::make_unique<TFormMain>(nullptr);
    form = holder_.get();
    Application->SetMainForm(form);
    form->Startup(flags);
    if (flags & sfUI)
        form->Show();
    ProcessEvents();
}

bool MainWindowTwin::WaitAttached() {
    return ProcessUntil([this] { return form != nullptr && form->Adapter != nullptr; },
                        std::chrono::seconds(60));
}

std::string MainWindowTwin::LibraryLog() const {
    return fs::exists(dir / "vantorwl.log") ? spine_test::ReadFile(dir / "vantorwl.log") : "";
}

// Counts matches that do not overlap: "aa" is found once in "aaa". The text must not be empty,
// since the search moves on by its length.
int MainWindowTwin::LibraryLogCount(const std::string& text) const {
    const std::string log = LibraryLog();
    int count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

int MainWindowTwin::Sim(const std::vector<std::string>& args) const {
    const pid_t pid =
        testsupport::SpawnWithEnvironment(spine_test::BinDir() + "/vantorsim", args, {});
    return pid < 0 ? -1 : testsupport::WaitForExit(pid);
}

} // namespace twin
