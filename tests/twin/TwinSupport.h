#pragma once
// The "twin": the real main window over the real simulated library, in the
// test's own process, so a test can read what a page shows (a label's
// caption, a list's rows) where an end-to-end script can only look at
// pixels.
//
//   class ApConfig : public twin::MainWindowTwin {};
//   TEST_F(ApConfig, ShowsTheSoftAPsSSID) {
//       Settings("[Setting]\nEnableSoftAP=1\n");  // before Start
//       Start();                                  // the program's own start
//       ASSERT_TRUE(WaitAttached());
//       form->BtnSoftAPClick(form->BtnSoftAP);
//       EXPECT_EQ(form->FrameAPInfo1->LbSSID->Caption(), "WLAN_AP");
//   }
//
// Start does what the program does after its instance mutex: the global
// state is initialised for a private copy of the program's folder (the built
// VantorWL.DLL and a scenario), the skin form is created, the main window is
// made with the program's own seams (real engine, real detection thread),
// becomes the application's main form and starts with the flags. Settings,
// strings and scenario are the test's; the world lives in a private folder
// and vantorsim (Sim) changes it. Message boxes are answered (boxAnswer) and
// noted.

#include "SpineTestSupport.h"
#include "tests/support/EventLoop.h"
#include "ui/UFormMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twin {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

// ProcessUntil in up to four of its bounds, for chains of steps that each
// take one (a scan read, an apply, the status collections after it).
bool ProcessUntilLong(const std::function<bool()>& done);

class MainWindowTwin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files of the private program folder; write them before Start.
    void Settings(const std::string& text);
    void Strings(const std::string& text);
    void Scenario(const std::string& text);
    std::string SettingsText() const;
    // A value of the settings file; "<absent>" when missing.
    std::string Value(const std::string& section, const std::string& key) const;
    // The adapter's own settings section once attached.
    std::string DeviceSection() const;

    // Starts like the program (flags as from "/UI" and the like).
    void Start(StartFlags flags = sfUI);
    // Ends the window as the program's exit does and starts it again in the
    // same folder, world and settings.
    void Restart(StartFlags flags);
    // Waits until the detection has attached an engine.
    bool WaitAttached();
    // The simulated library's log of this world (written from Start on),
    // and how many times it holds text.
    std::string LibraryLog() const;
    int LibraryLogCount(const std::string& text) const;
    // Runs vantorsim on this world; its exit status.
    int Sim(const std::vector<std::string>& args) const;

    spine_test::TempDir dir;
    TFormMain* form = nullptr;
    std::vector<std::string> boxes;
    int boxAnswer = 1;

private:
    void Stop();
    std::unique_ptr<TFormMain> holder_;
};

} // namespace twin
