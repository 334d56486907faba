// The tray icon, its menu, Open and Close, the hand-over question and help.

#include "MainWindowTestSupport.h"

#include "core/UNICAdapter.h"
#include "ui/UFormMsgBox.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>

using namespace mainwin_test;

class MainWindowTray : public MainWindowFixture {
protected:
    // An attached adapter that the system's wireless service manages.
    void AttachManaged(StartFlags flags = 0) {
        Create(flags);
        Detect({Dev("HWID_A")});
        ASSERT_NE(form->Adapter, nullptr);
        // Written straight to the flag after attaching, so the window gets no notice of the change
        // and stays as the attach left it.
        form->Adapter->EnableZeroCfg = true;
    }
};

TEST_F(MainWindowTray, TrayIconAtStartOnlyWithTrayIconSwitch) {
    Create(0);
    EXPECT_FALSE(Tray().visible);
    // Create builds the new form before its assignment destroys the old one. Without this reset
    // two windows and two tray icons would exist for a moment.
    form.reset();
    Create(sfTrayIcon);
    EXPECT_TRUE(Tray().visible);
    EXPECT_EQ(Tray().iconIndex, tiNotConnected);
    EXPECT_EQ(Tray().toolTip, "Torvane");
}

TEST_F(MainWindowTray, TrayPictureFollowsStatusAndApplyStart) {
    Create(0);
    Detect({Dev("HWID_A")});
    // The fake library and the status copied in below both say connected, so the result does not
    // hinge on which of them is read.
    engine_test::Fake().mediaState = 0; // connected
    WLStatus connected{};
    connected.MediaState = 0;
    form->Adapter->StatusPoint.CopyIn(connected);
    Post(ncStatus, 0);
    EXPECT_EQ(Tray().iconIndex, tiConnected);
    Post(ncApplyStart, pkAP); // an AP profile leaves the picture
    EXPECT_EQ(Tray().iconIndex, tiConnected);
    // A station profile starts a new connection, so the picture drops to not connected until the
    // next status, although the status itself still says connected.
    Post(ncApplyStart, pkStation);
    EXPECT_EQ(Tray().iconIndex, tiNotConnected);
    Post(ncStatus, 0);
    EXPECT_EQ(Tray().iconIndex, tiConnected);

    // While the service manages the adapter, a status must not change the picture: MediaState 1
    // arrives, yet the icon stays at connected.
    form->Adapter->EnableZeroCfg = true;
    WLStatus down{};
    down.MediaState = 1;
    form->Adapter->StatusPoint.CopyIn(down);
    Post(ncStatus, 0);
    EXPECT_EQ(Tray().iconIndex, tiConnected);

    // In operate mode 1 the AP picture wins, even though the status copied last still says
    // disconnected.
    form->Adapter->EnableZeroCfg = false;
    form->SetOperateMode(1);
    Post(ncStatus, 0);
    EXPECT_EQ(Tray().iconIndex, tiAPMode);
}

// Without an adapter there is nothing to hand over, so the left click in the second half opens the
// window with no question asked.
TEST_F(MainWindowTray, OpenWithoutEngineNeedsTheTrayIconSwitch) {
    Create(0);
    Post(ncOpen, 0);
    EXPECT_FALSE(form->Visible());
    form.reset();
    Create(sfTrayIcon);
    Tray().Activate(taLeftClick);
    ProcessEvents();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(questions.empty());
}

TEST_F(MainWindowTray, HandOverQuestionCancelKeepsTheServiceInCharge) {
    AttachManaged();
    answer = IDCANCEL;
    Post(ncOpen, 0);
    // Fatal on failure, because the next line indexes questions[0].
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Use Wireless Adapter Utility manage this wireless adapter?");
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->Adapter->EnableZeroCfg);
    EXPECT_FALSE(TFormMain::HandOverAsking);
}

TEST_F(MainWindowTray, HandOverQuestionOkTakesTheAdapterBack) {
    AttachManaged();
    // Makes the AP information page the one expected in front after the hand-over.
    form->SetOperateMode(1);
    answer = IDOK;
    // A second Open while asking only brings the utility forward.
    whileAsking = [this] {
        EXPECT_TRUE(TFormMain::HandOverAsking);
        // Sent, not posted, so it arrives while the outer question is still open. The count of one
        // question checked below proves that it asked nothing.
        Send(ncOpen, 0);
    };
    // Drops what start and attach left in the trace, so the later Took returns only what the
    // hand-over did.
    Took(form->FrameAPInfo1);
    Send(ncOpen, 0);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(form->Adapter->EnableZeroCfg);
    EXPECT_TRUE(form->Visible());
    const auto seen = Took(form->FrameAPInfo1);
    // Only the presence of these operations is checked, not their order or what else the trace
    // holds.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Notify 4 0"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "InitConnect"), seen.end());
    EXPECT_EQ(form->CurrentPage, form->FrameAPInfo1);
}

TEST_F(MainWindowTray, ServiceTakingTheAdapterHidesTheWindow) {
    Create(0);
    Detect({Dev("HWID_A")});
    form->Show();
    // Unlike the bare flag write in AttachManaged, this call makes the window react once the
    // events have been handled.
    form->Adapter->WriteUseWZC(true);
    ProcessEvents();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Tray().iconIndex, tiNotConnected);
}

TEST_F(MainWindowTray, MenuOffersTheServiceSwitchOnlyOnXpWithAnAdapter) {
    struct Case {
        int osKind;
        bool attach;
        bool zeroCfg;
        bool wzcShown;
    };
    // The switch needs both XP and an adapter, so the first two cases each lack one of them. The
    // last two differ only in zeroCfg, which must move the check mark but not the visibility.
    for (const Case& c : {Case{okWin2000, true, false, false}, Case{okWinXP, false, false, false},
                          Case{okWinXP, true, true, true}, Case{okWinXP, true, false, true}}) {
        // Replaces the XP value from SetUp before the window is created.
        GlobalVar.OSKind = c.osKind;
        Create(sfTrayIcon);
        if (c.attach) {
            Detect({Dev("HWID_A")});
            form->Adapter->EnableZeroCfg = c.zeroCfg;
        }
        form->PrepareTrayMenu();
        EXPECT_EQ(form->MenuItWZC->Visible(), c.wzcShown);
        EXPECT_EQ(form->N1->Visible(), c.wzcShown);
        if (c.wzcShown) {
            EXPECT_EQ(form->MenuItWZC->Checked(), c.zeroCfg);
        }
        EXPECT_FALSE(form->MenuItOpen->Visible());
        EXPECT_TRUE(form->MenuItClose->Visible());
        form.reset();
    }
}

// The menu pops up only while the utility is in front. The right button's
// press brings it forward, so the release that follows finds it there; a
// release while another program is in front shows nothing.
TEST_F(MainWindowTray, MenuOnlyWhileTheUtilityIsInFront) {
    Create(sfTrayIcon);
    bool systemActive = false; // another program is in front
    Application->SetActivationSource([&] { return systemActive; });
    // Declared after systemActive and so destroyed before it: the activation source, which refers
    // to that local, is removed first however the test ends.
    struct Restore {
        ~Restore() { Application->SetActivationSource({}); }
    } restore;
    int shown = 0;
    form->PMTrayIcon->OnPopup = [&](TObject*) { ++shown; };
    // Keeps an open menu from waiting for a user. The popup pointer is null between menus, hence
    // the check in the handler.
    QTimer closer; // closes every menu that pops up
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    closer.start();
    // Calls the mouse-up handler alone, a release with no press before it. Tray().Activate gives
    // the full click.
    const auto release = [&] {
        form->TrayIconMainMouseUp(form->TrayIconMain, mbRight, TShiftState(), 0, 0);
    };

    release();
    EXPECT_EQ(shown, 0);
    Tray().Activate(taRightClick); // press, then release
    EXPECT_EQ(shown, 1);
    // Once the loop has turned, the hidden utility was never activated.
    ProcessEvents();
    release();
    EXPECT_EQ(shown, 1);
    // Now the source reports the utility in front, so a bare release is enough and the count goes
    // from 1 to 2.
    systemActive = true;
    release();
    EXPECT_EQ(shown, 2);
}

TEST_F(MainWindowTray, TitleBarCloseHidesAndCloseCommandEnds) {
    Create(sfUI);
    // Closing a VCL main form normally ends the application. Registering the form here makes the
    // test prove that its Close only hides it, while ncClose really terminates.
    Application->SetMainForm(form.get());
    form->Show();
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Application->Terminated());
    Post(ncClose, 0);
    EXPECT_TRUE(form->ClosingFlag);
    EXPECT_TRUE(Application->Terminated());
    // The application must not keep a pointer to the form that TearDown destroys. Initialize then
    // sets up the application again after the termination.
    Application->SetMainForm(nullptr);
    Application->Initialize();
}

TEST(UseUtilityText, OnlyTheFirstPlaceholderIsReplacedAsText) {
    struct Case {
        const char* templ;
        const char* text;
    };
    // The inserted text itself contains a %d, and the second template has further % sequences.
    // Both must come out literally, so the result is never treated as a format string again.
    for (const Case& c :
         {Case{"Use %s manage?", "Use P%d manage?"}, Case{"%s and %s %n %x", "P%d and %s %n %x"},
          Case{"No placeholder %d", "No placeholder %d"}, Case{"", ""}})
        EXPECT_EQ(FillPlaceholder(c.templ, "P%d").str(), c.text) << c.templ;
}

TEST_F(MainWindowTray, HelpOpensOnlyAnHtmlFileInsideTheProgramFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = engine.dir.Path();
    fs::create_directories(dir / "help");
    // A directory with a matching extension, to show that the name alone is not enough.
    fs::create_directories(dir / "dir.htm");
    for (const char* name : {"help/index.htm", "Guide.HTML", "notes.txt"})
        std::ofstream(dir / name) << "<html></html>";
    const fs::path outside = fs::temp_directory_path() / "ui_main_outside.htm";
    std::ofstream(outside) << "<html></html>";
    // The link lies inside the folder but its target does not, so the target has to decide.
    fs::create_symlink(outside, dir / "link.htm");
    const AnsiString folder = GlobalVar.AppPath;
    struct Case {
        const char* name;
        bool opens;
    };
    // The extension's case does not matter and a backslash works as a separator. A path with ".."
    // is refused even when it leads back inside, as help/../help/index.htm does.
    for (const Case& c :
         {Case{"help/index.htm", true}, Case{"Guide.HTML", true}, Case{"help\\index.htm", true},
          Case{"notes.txt", false}, Case{"missing.htm", false}, Case{"dir.htm", false},
          Case{"link.htm", false}, Case{"../ui_main_outside.htm", false},
          Case{"help/../help/index.htm", false}, Case{"/etc/hosts", false}, Case{"", false}})
        EXPECT_EQ(!CheckedHelpFile(folder, c.name).IsEmpty(), c.opens) << c.name;
    // Removed only after the checks, since link.htm must have an existing target to be refused for
    // the right reason.
    fs::remove(outside);

    std::vector<std::string> opened;
    FormMainSeams seams;
    seams.OpenHelpFile = [&](const AnsiString& path) {
        opened.push_back(path.str());
        return true;
    };
    engine.Settings("[Setting]\nHelpFile=Guide.HTML\n");
    Create(0, seams);
    form->BtnHelp->Click();
    engine.Settings("[Setting]\nHelpFile=../x.htm\n");
    form->BtnHelp->Click();
    // The second click adds nothing. That also shows the setting is read again then, as a
    // remembered Guide.HTML would have been opened twice.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), "Guide.HTML");
}
