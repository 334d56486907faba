#pragma once
// The main window over fakes: engines over the in-process fake library
// (thread suspended), a detected-device list the test sets, a recording tray
// and message boxes answered by the test.

#include "EngineTestSupport.h"
#include "tests/support/EventLoop.h"
#include "ui/UFormMain.h"
#include "ui/UiHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mainwin_test {

using testsupport::ProcessEvents;
// Processes events until done() or 10 s have passed; false on time-out.
using testsupport::ProcessUntil;

TDevInfo Dev(const char* hwid);

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window (skin form first) and starts it with flags; unless
    // settle is false, the events it posted are then handled.
    void Create(StartFlags flags, FormMainSeams seams = {}, bool settle = true);
    // Posts NotifyMsg and lets the window handle it.
    void Post(int code, LPARAM lParam);
    LRESULT Send(int code, LPARAM lParam);
    // Sets the detected list and reports it changed.
    void Detect(std::vector<TDevInfo> devices);
    // Waits until a release under way has ended.
    bool WaitReleased();
    TRecordingTrayBackend& Tray();
    // Forgets the operations the window has made on its pages so far.
    void ForgetTraces();
    // The window's operations on page since the last call, then forgotten.
    std::vector<std::string> Took(TPropertyPageFrame* page);
    // The window's operations on page so far, kept.
    const std::vector<std::string>& Trace(TPropertyPageFrame* page);
    // The window's Enter or Leave calls to page are refused while set.
    void Veto(TPropertyPageFrame* page, const std::string& operation, bool on);

    engine_test::EngineFixture engine;
    std::unique_ptr<TFormMain> form;
    std::vector<TDevInfo> detected;
    int enginesMade = 0;
    // Answers the message box: the box text is noted and answer returned;
    // during the question ask() runs first when set.
    std::vector<std::string> questions;
    int answer = IDCANCEL;
    std::function<void()> whileAsking;

private:
    std::map<TPropertyPageFrame*, std::vector<std::string>> traces_;
    std::set<std::pair<TPropertyPageFrame*, std::string>> vetoes_;
};

} // namespace mainwin_test
