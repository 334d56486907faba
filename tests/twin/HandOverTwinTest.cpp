// The hand-over to the system's wireless service and back, chosen from the
// tray icon's menu as a user does: a right click on the icon pops the real
// menu up and the item is picked with the keyboard. A desktop without a tray
// (the private X server of the end-to-end scripts) has no icon to click, so
// the icon's click is played here through a recording tray.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "tests/core/SpineTestSupport.h"
#include "ui/pages/UFrameAdapter.h"
#include "ui/pages/UFrameLinkInfo.h"
#include "ui/pages/UFrameProfile.h"
#include "ui/pages/UFrameSurvey.h"
#include "vcl/Menus.h"
#include "vcl/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <chrono>
#include <cstdlib>

namespace {

struct MenuSeen {
    std::vector<std::string> items; // the items shown, in order
    bool checked = false;           // the picked item's check mark
    bool picked = false;
};

class HandOver : public twin::MainWindowTwin {
protected:
    void SetUp() override {
        MainWindowTwin::SetUp();
        TTrayIcon::SetBackendFactory([] { return std::make_unique<TRecordingTrayBackend>(); });
        setenv("VANTORSIM_LOG", (dir / "sim.log").c_str(), 1);
    }
    void TearDown() override {
        MainWindowTwin::TearDown();
        TTrayIcon::SetBackendFactory({});
        unsetenv("VANTORSIM_LOG");
    }

    int SimLogCount(const std::string& line) const {
        const std::string log = spine_test::ReadFile(dir / "sim.log");
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }
    bool WaitSimLog(const std::string& line, int count = 1) const {
        return twin::ProcessUntil([&] { return SimLogCount(line) >= count; },
                                  std::chrono::seconds(60));
    }

    // A right click on the tray icon; in the menu that pops up, the item of
    // that caption is highlighted and taken with Return.
    MenuSeen PickFromTrayMenu(const QString& caption) {
        MenuSeen seen;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                seen.items.push_back(action->text().toStdString());
                if (action->text() == caption) {
                    seen.picked = true;
                    seen.checked = action->isChecked();
                    menu->setActiveAction(action);
                }
            }
            QKeyEvent key(QEvent::KeyPress, seen.picked ? Qt::Key_Return : Qt::Key_Escape,
                          Qt::NoModifier);
            QApplication::sendEvent(menu, &key);
        });
        watch.start();
        auto* tray = dynamic_cast<TRecordingTrayBackend*>(form->TrayIconMain->Backend());
        if (tray == nullptr) {
            ADD_FAILURE() << "no recording tray";
            return seen;
        }
        tray->Activate(taRightClick);
        twin::ProcessEvents(); // the chosen item's click is queued
        return seen;
    }

    // What the pages offer: nothing while the service manages the adapter.
    void ExpectPagesManagedByTheService(bool managed) const {
        EXPECT_EQ(form->FrameLinkInfo1->BtnTChart->Enabled(), !managed);
        EXPECT_EQ(form->FrameProfile1->BtnActivate->Enabled(), !managed);
        EXPECT_EQ(form->FrameAdapter1->BtnSave->Enabled(), !managed);
        EXPECT_EQ(form->FrameAdapter1->CmbPower->Enabled(), !managed);
        if (managed) {
            EXPECT_FALSE(form->FrameSurvey1->BtnScan->Enabled());
            EXPECT_FALSE(form->FrameSurvey1->BtnConnect->Enabled());
        }
    }
};

TEST_F(HandOver, TrayMenuHandsTheAdapterToTheServiceAndTakesItBack) {
    Start(sfUI);
    ASSERT_TRUE(WaitAttached());
    // The engine's start takes the adapter from the running service.
    ASSERT_TRUE(WaitSimLog("wireless service stopped"));
    ASSERT_TRUE(WaitSimLog("link to '"));
    ASSERT_TRUE(form->Visible());
    const int links = SimLogCount("link to '");

    MenuSeen seen = PickFromTrayMenu("Window Zero Configuration");
    EXPECT_EQ(seen.items, (std::vector<std::string>{"Window Zero Configuration", "Close"}));
    EXPECT_TRUE(seen.picked);
    EXPECT_FALSE(seen.checked);
    EXPECT_EQ(Value(DeviceSection(), "EnableZeroCfg"), "1");
    EXPECT_TRUE(WaitSimLog("wireless service started"));
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->TrayIconMain->IconIndex(), 0);
    ExpectPagesManagedByTheService(true);

    seen = PickFromTrayMenu("Window Zero Configuration");
    EXPECT_TRUE(seen.picked);
    EXPECT_TRUE(seen.checked);
    EXPECT_EQ(Value(DeviceSection(), "EnableZeroCfg"), "0");
    EXPECT_TRUE(WaitSimLog("wireless service stopped", 2));
    ExpectPagesManagedByTheService(false);
    // The utility has the adapter again and connects the last profile.
    EXPECT_TRUE(WaitSimLog("link to '", links + 1));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
