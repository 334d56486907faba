// Page switching, notification dispatch and the device life cycle.

#include "MainWindowTestSupport.h"
#include "tests/support/PaintCounter.h"

#include "core/UNICAdapter.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"
#include "vcl/WidgetHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <fstream>

using namespace mainwin_test;
using Strings = std::vector<std::string>;

namespace {

using testsupport::PaintCounter;

// Compares whole lines: "Attach 1 0" is not found in a longer line that contains it.
bool Has(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name.
class MainWindow : public MainWindowFixture {};

TEST_F(MainWindow, CreationInitialisesPagesAndShowsStationTabs) {
    Create(0);
    for (int i = 0; i < TFormMain::PageCount; ++i) {
        TPropertyPageFrame* const page = form->Page(i);
        EXPECT_EQ(page->Width(), 595);
        EXPECT_EQ(page->Height(), 317);
        EXPECT_TRUE(Has(Trace(page), "Init")) << page->Name().str();
        // Looked up by name, so the same check serves every page type. A missing component or one
        // of another type both give null here.
        auto* background = dynamic_cast<TImage*>(page->FindComponent("ImgBG"));
        ASSERT_NE(background, nullptr) << page->Name().str();
        EXPECT_NE(background->Picture()->Graphic(), nullptr) << page->Name().str();
    }
    EXPECT_EQ(form->OperateMode, 0);
    EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
    EXPECT_TRUE(form->FrameLinkInfo1->Visible());
    // One tab of each mode: LbAdapter belongs to station mode and shows, LbAPCfg belongs to AP
    // mode and stays hidden.
    EXPECT_TRUE(form->LbAdapter->Visible());
    EXPECT_FALSE(form->LbAPCfg->Visible());
    // The tab of the current page is white and the others have the second colour. The tests of
    // switching tell by these which tab was left.
    EXPECT_EQ(form->LbLinkInfo->FontCrNormal(), 0xFFFFFFu);
    EXPECT_EQ(form->LbAdapter->FontCrNormal(), 0x796450u);
    EXPECT_EQ(form->ClientWidth(), 750);
    EXPECT_EQ(form->ClientHeight(), 460);
    EXPECT_FALSE(form->Visible());
}

// The window is made with the page it opens on; the other pages follow once
// its events run, or at once when something needs them first. Either way
// each page has its stored state and is started before anything else.
TEST_F(MainWindow, HiddenPagesFollowOnceTheWindowRunsOrWhenFirstNeeded) {
    // The stream is closed at the end of the statement, so the stored position is in the file
    // before the window is created.
    std::ofstream(engine.dir / "Torvane.bin") << "[FormMain_FrameAdapter1_CtrlPos]\n"
                                                 "LbTxRate=11,12\n";
    // With false as the last argument the window's queued work stays queued, as HiddenPagesMade
    // shows below. The default lets it run first.
    Create(0, {}, false);
    EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
    EXPECT_EQ(Trace(form->FrameLinkInfo1).front(), "Init");
    EXPECT_FALSE(form->HiddenPagesMade());
    ProcessEvents();
    ASSERT_TRUE(form->HiddenPagesMade());
    // Starts at 1 because the opening page was made with the window. The others must have been
    // started and nothing else, hence the comparison with the whole trace.
    for (int i = 1; i < TFormMain::PageCount; ++i) {
        TPropertyPageFrame* const page = form->Page(i);
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(Trace(page), Strings{"Init"}) << page->Name().str();
        EXPECT_FALSE(page->Visible()) << page->Name().str();
    }
    auto* rate = dynamic_cast<TControl*>(form->FrameAdapter1->FindComponent("LbTxRate"));
    ASSERT_NE(rate, nullptr);
    // The stored entry is left, then top: "11,12" puts the label at 11 across and 12 down.
    EXPECT_EQ(rate->Left(), 11);
    EXPECT_EQ(rate->Top(), 12);

    // The first window must be gone and the traces forgotten, or lines of its pages would mix with
    // those of the second.
    form.reset();
    ForgetTraces();
    Create(0, {}, false);
    Send(ncShowPage, pgSiteSurvey); // before the window's own request is handled
    ASSERT_NE(form->FrameSurvey1, nullptr);
    EXPECT_EQ(form->CurrentPage, form->FrameSurvey1);
    // Init has to come before Enter: a page made on demand is started before it is shown. Took
    // empties the trace as it returns it, while Trace leaves it, so a later Took sees new lines
    // only.
    EXPECT_EQ(Took(form->FrameSurvey1), (Strings{"Init", "Enter FrameLinkInfo1 0 1024"}));
    ProcessEvents();
    // By now the queued request has run as well. A second creation would show here as a second
    // Init.
    EXPECT_EQ(Took(form->FrameAdapter1), Strings{"Init"}) << "made once, not again";
}

// A deferred page reached before the window's request is handled, by name or
// through Page, is there: made, with the others, and started first.
TEST_F(MainWindow, ReachingADeferredPageEarlyMakesThePages) {
    Create(0, {}, false);
    // Has to be asked before any page is named, since merely going through form->FrameProfile1
    // makes the deferred pages.
    ASSERT_FALSE(form->HiddenPagesMade());
    ASSERT_NE(form->FrameProfile1->LvProf, nullptr);
    EXPECT_TRUE(form->HiddenPagesMade());
    EXPECT_EQ(Took(form->FrameProfile1), Strings{"Init"});

    form.reset();
    ForgetTraces();
    Create(0, {}, false);
    // The second way in: Page with an index must make the pages just as the name does, and give
    // the same object.
    TPropertyPageFrame* const filter = form->Page(3);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter, form->FrameAPFilter1);
    EXPECT_EQ(Took(filter), Strings{"Init"});
    ProcessEvents();
    EXPECT_TRUE(Took(filter).empty()) << "made once, not again";
}

TEST_F(MainWindow, ShowPageAndProfilePageCodes) {
    Create(0);
    ForgetTraces();
    Post(ncShowPage, pgSiteSurvey);
    EXPECT_EQ(form->CurrentPage, form->FrameSurvey1);
    // The lines name the other page of the switch: Enter gives the page come from, Leave the page
    // gone to.
    EXPECT_EQ(Took(form->FrameSurvey1), Strings{"Enter FrameLinkInfo1 0 1024"});
    EXPECT_EQ(Took(form->FrameLinkInfo1), Strings{"Leave FrameSurvey1 0 0"});
    EXPECT_FALSE(form->FrameLinkInfo1->Visible());
    EXPECT_EQ(form->PageBackground, FormRes->ImgMainSurvey);

    // Without an engine the profile page cannot open the wizard for the
    // survey and refuses: the window stays where it was.
    Post(ncProfilePage, pfFromSurvey);
    EXPECT_EQ(form->CurrentPage, form->FrameSurvey1);
    // The page was asked and refused, so its trace has an Enter although it never became current.
    // The switch below thus still starts from the survey page.
    EXPECT_EQ(Took(form->FrameProfile1), Strings{"Enter FrameSurvey1 0 512"});
    Post(ncShowPage, pgProfile);
    EXPECT_EQ(form->CurrentPage, form->FrameProfile1);
    EXPECT_EQ(Took(form->FrameProfile1), Strings{"Enter FrameSurvey1 0 0"});

    // The page shown leaves and enters itself again; a page number outside
    // 1 to 4 does nothing.
    Post(ncShowPage, pgProfile);
    EXPECT_EQ(Took(form->FrameProfile1),
              (Strings{"Leave FrameProfile1 0 0", "Enter FrameProfile1 0 0"}));
    EXPECT_TRUE(form->FrameProfile1->Visible());
    for (LPARAM page : {0, 5, -1}) {
        Post(ncShowPage, page);
        EXPECT_EQ(form->CurrentPage, form->FrameProfile1);
        EXPECT_TRUE(Took(form->FrameProfile1).empty());
    }
}

TEST_F(MainWindow, TabMouseDownSwitchesOnlyToAnotherTab) {
    Create(0);
    // Drops what creation left in the trace, so that the empty trace below means that the click
    // did nothing.
    Took(form->FrameLinkInfo1);
    form->LbLinkInfoMouseDown(form->LbLinkInfo, mbLeft, TShiftState(), 5, 5);
    EXPECT_TRUE(Took(form->FrameLinkInfo1).empty());
    // Pressed with the right button on purpose: the switch does not depend on which button it was.
    form->LbLinkInfoMouseDown(form->LbAdapter, mbRight, TShiftState(), 5, 5);
    EXPECT_EQ(form->CurrentTab, form->LbAdapter);
    EXPECT_EQ(form->LbLinkInfo->FontCrNormal(), 0x796450u);
}

TEST_F(MainWindow, VetoedSwitchKeepsThePageShown) {
    Create(0);
    ForgetTraces();
    // Makes the page refuse to be left. The target must then not even be asked, hence its empty
    // trace.
    Veto(form->FrameLinkInfo1, "Leave", true);
    Post(ncShowPage, pgProfile);
    EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
    EXPECT_TRUE(Took(form->FrameProfile1).empty());

    Veto(form->FrameLinkInfo1, "Leave", false);
    // Now the old page agrees to leave and the new one refuses. By then the old page has already
    // been asked to go, yet it must remain current and visible.
    Veto(form->FrameProfile1, "Enter", true);
    Post(ncShowPage, pgProfile);
    EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
    EXPECT_TRUE(form->FrameLinkInfo1->Visible());
    EXPECT_FALSE(form->FrameProfile1->Visible());
}

TEST_F(MainWindow, SaveProfileCodeAndUnknownCodes) {
    Create(0);
    ForgetTraces();
    // The trace below shows pfEdit as 256, which is 0x100. 0x101 contains that bit too, so a test
    // for the bit alone would let it through; the value must match as a whole.
    EXPECT_EQ(Send(ncSaveProfile, 0x101), 0);
    EXPECT_TRUE(Took(form->FrameProfile1).empty());
    EXPECT_EQ(Send(ncSaveProfile, pfEdit), 0); // nothing to save yet
    EXPECT_EQ(Took(form->FrameProfile1), Strings{"Save 256"});
    for (int code : {0, 6, 12, 1000})
        EXPECT_EQ(Send(code, 1), 0);
    // Codes that need an engine are dropped without one.
    for (int code : {ncStatus, ncZeroCfg, ncApplyStart, ncProfListChanged})
        Post(code, 1);
    // rfind with position 0 looks at the start of the line only, so it gives 0 exactly when the
    // line begins with Notify.
    for (int i = 0; i < TFormMain::PageCount; ++i)
        for (const std::string& line : Trace(form->Page(i)))
            EXPECT_NE(line.rfind("Notify", 0), 0u) << line;
}

TEST_F(MainWindow, DeviceListAttachesTheFirstAndAnUnchangedDeviceStays) {
    Create(0);
    // Both events come before anything was detected. They must leave the window without a device
    // and not fail on the empty list.
    Post(ncDeviceEvent, 0);
    Post(ncDeviceEvent, deListCleared);
    EXPECT_EQ(form->SelectedDevice, nullptr);

    Detect({Dev("HWID_A"), Dev("HWID_B")});
    ASSERT_NE(form->SelectedDevice, nullptr);
    EXPECT_STREQ(form->SelectedDevice->HWID, "HWID_A");
    ASSERT_NE(form->Adapter, nullptr);
    EXPECT_EQ(enginesMade, 1);
    // The first number is 1 for an attach and 2 for a detach, the second is the mode, 0 for
    // station and 1 for AP. "Attach 1 0" is thus an attach in station mode.
    for (int i = 0; i < TFormMain::PageCount; ++i)
        EXPECT_TRUE(Has(Trace(form->Page(i)), "Attach 1 0")) << form->Page(i)->Name().str();
    EXPECT_TRUE(Has(Trace(form->FrameProfile1), "InitConnect"));
    EXPECT_TRUE(Tray().visible);
    EXPECT_EQ(Tray().iconIndex, tiNotConnected);

    // Kept only to compare addresses: the same address and an unchanged count show that no new
    // engine was made.
    CNICAdapter* const engine = form->Adapter.get();
    // The device in use is now second in the list. It stays because it is still present; being
    // first matters only when nothing is selected.
    Detect({Dev("HWID_C"), Dev("HWID_A")});
    EXPECT_FALSE(form->DetachingFlag);
    EXPECT_EQ(form->Adapter.get(), engine);
    EXPECT_EQ(enginesMade, 1);
}

TEST_F(MainWindow, OperateModeSettingOtherThanOneCountsAsStation) {
    struct Case {
        const char* value;
        int mode;
        // On by default, so only the last case has to name it: there the stored mode is 1, but
        // with the soft access point off station mode results.
        const char* softAP = "1";
    };
    // AP mode only with the soft access point on.
    for (const Case& c : {Case{"1", 1}, Case{"0", 0}, Case{"7", 0}, Case{"-1", 0}, Case{"x", 0},
                          Case{"1", 0, "0"}}) {
        // Written before Create, so that each window starts from the settings of its own case.
        engine.Settings(std::string("[Setting]\nEnableSoftAP=") + c.softAP +
                        "\nOperateMode=" + c.value + "\n");
        Create(0);
        Detect({Dev("HWID_A")});
        EXPECT_EQ(form->OperateMode, c.mode) << c.value;
        // The two pages have different types, so one is cast to the common base to give both
        // branches of the conditional one type.
        EXPECT_EQ(form->CurrentPage, c.mode ? static_cast<TPropertyPageFrame*>(form->FrameAPInfo1)
                                            : form->FrameLinkInfo1)
            << c.value;
        EXPECT_EQ(form->LbAPInfo->Visible(), c.mode == 1) << c.value;
        // The page that connects is not always the one shown: in AP mode it is FrameAPInfo1
        // itself, in station mode FrameProfile1 connects while FrameLinkInfo1 shows.
        TPropertyPageFrame* const connecting =
            c.mode ? static_cast<TPropertyPageFrame*>(form->FrameAPInfo1) : form->FrameProfile1;
        EXPECT_TRUE(Has(Trace(connecting), "InitConnect")) << c.value;
        EXPECT_EQ(Tray().iconIndex, tiNotConnected) << c.value;
        form.reset();
    }
}

TEST_F(MainWindow, ServiceStartWithLastAppliedApProfileConnectsItInApMode) {
    // OperateMode is left out on purpose: AP mode has to come from the kind of the last applied
    // profile, FuncMode=1.
    engine.Settings("[Setting]\nEnableSoftAP=1\n[LastApplyProf]\nFuncMode=1\nProfileName=HomeAP\n");
    Create(sfService);
    Detect({Dev("HWID_A")});
    ASSERT_NE(form->Adapter, nullptr);
    EXPECT_EQ(form->OperateMode, 1);
    EXPECT_TRUE(form->LbAPInfo->Visible());
    EXPECT_FALSE(form->LbLinkInfo->Visible());
    EXPECT_EQ(form->CurrentPage, form->FrameAPInfo1);
    WLProfile pending{};
    // Copies the profile waiting to be applied. Without one the copy fails, and the checks below
    // would look at an empty record.
    ASSERT_TRUE(form->Adapter->PendingPoint.CopyOut(&pending));
    EXPECT_EQ(pending.FuncMode, 1);
    EXPECT_STREQ(pending.ProfileName, "HomeAP");
    // The last applied profile was handed to the engine directly, so the page must not start a
    // connection of its own as well.
    EXPECT_FALSE(Has(Trace(form->FrameAPInfo1), "InitConnect"));
    EXPECT_FALSE(Tray().visible);
    EXPECT_FALSE(form->Visible());
}

TEST_F(MainWindow, ServiceStartWithAStrangeLastAppliedKindUsesStationMode) {
    // 5 is neither station nor AP. It must not be taken over as a mode, so the start falls back to
    // 0.
    engine.Settings("[LastApplyProf]\nFuncMode=5\nProfileName=Odd\n");
    Create(sfService);
    Detect({Dev("HWID_A")});
    EXPECT_EQ(form->OperateMode, 0);
    EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
}

TEST_F(MainWindow, ReleaseAfterListClearedHidesTrayAndWindowUnlessAsked) {
    struct Case {
        StartFlags flags;
        bool trayVisible;
        bool windowVisible;
    };
    // Without flags both tray icon and window go. With sfTrayIcon both stay, and with sfService
    // and sfUI the window stays while no tray icon shows.
    for (const Case& c : {Case{0, false, false}, Case{sfTrayIcon, true, true},
                          Case{sfService | sfUI, false, true}}) {
        Create(c.flags);
        Detect({Dev("HWID_A")});
        ASSERT_NE(form->Adapter, nullptr);
        // Shown first, since a window that was never visible could not prove that the release
        // hides it.
        form->Show();
        // Emptied before the event is posted: the end of a release attaches whatever is still
        // detected, and here that must be nothing.
        detected.clear();
        Post(ncDeviceEvent, deListCleared);
        // The close-forms thread may already have ended the release when the
        // post returns; a change of the (empty) list attaches nothing either way.
        Post(ncDeviceEvent, deListChanged);
        ASSERT_TRUE(WaitReleased());
        EXPECT_EQ(form->Adapter, nullptr);
        EXPECT_EQ(form->SelectedDevice, nullptr);
        // The pages hear the detach in the mode that was active, station.
        EXPECT_TRUE(Has(Trace(form->FrameLinkInfo1), "Attach 2 0"));
        EXPECT_FALSE(form->BtnSoftAP->Enabled());
        EXPECT_EQ(Tray().visible, c.trayVisible) << c.flags;
        EXPECT_EQ(form->Visible(), c.windowVisible) << c.flags;
        EXPECT_EQ(Tray().iconIndex, tiNotConnected);
        EXPECT_EQ(form->CurrentPage, form->FrameLinkInfo1);
        form.reset();
    }
}

TEST_F(MainWindow, ReleaseAttachesAnAdapterStillDetected) {
    Create(0);
    Detect({Dev("HWID_A")});
    // HWID_A is missing from the new list, so its release begins. HWID_B cannot be attached before
    // that has ended, which is why the test waits.
    Detect({Dev("HWID_B")});
    ASSERT_TRUE(form->DetachingFlag);
    ASSERT_TRUE(WaitReleased());
    ASSERT_NE(form->SelectedDevice, nullptr);
    EXPECT_STREQ(form->SelectedDevice->HWID, "HWID_B");
    // One engine for each device: the second was made anew and did not take over the first.
    EXPECT_EQ(enginesMade, 2);
    EXPECT_TRUE(Tray().visible);
}

TEST_F(MainWindow, NotificationsReachEveryPageInComponentOrder) {
    Create(0);
    Detect({Dev("HWID_A")});
    // Throws away the lines of creation and attach, so that the comparison below can demand
    // exactly one line.
    for (int i = 0; i < TFormMain::PageCount; ++i)
        Took(form->Page(i));
    Post(ncProfListChanged, pkAP);
    // Every page gets the notification once, the hidden ones too. The line gives the code and then
    // its parameter, 1 for pkAP.
    for (int i = 0; i < TFormMain::PageCount; ++i)
        EXPECT_EQ(Took(form->Page(i)), Strings{"Notify 8 1"});
}

TEST_F(MainWindow, ModeButtonsSwitchModeAndStoreIt) {
    Create(0);
    Detect({Dev("HWID_A")});
    // Set on the engine directly, as this test writes no settings that would switch the soft
    // access point on.
    form->Adapter->EnableSoftAP = true;
    ForgetTraces();
    form->BtnSoftAP->Click();
    EXPECT_EQ(form->OperateMode, 1);
    // Every page hears the station mode end and the AP mode begin.
    for (int i = 0; i < TFormMain::PageCount; ++i) {
        const Strings& seen = Trace(form->Page(i));
        const auto detach = std::find(seen.begin(), seen.end(), "Attach 2 0");
        EXPECT_NE(detach, seen.end()) << form->Page(i)->Name().str();
        // Searches from the detach onward, so an AP attach that came before the end of station
        // mode would not count. Without a detach this search is empty and fails as well.
        EXPECT_NE(std::find(detach, seen.end(), "Attach 1 1"), seen.end())
            << form->Page(i)->Name().str();
    }
    EXPECT_NE(engine.SettingsText().find("OperateMode=1"), std::string::npos);
    EXPECT_TRUE(Has(Trace(form->FrameAPInfo1), "InitConnect"));
    EXPECT_EQ(Tray().iconIndex, tiAPMode);
    Took(form->FrameAPInfo1);
    // The second click finds the mode already set. Doing the switch again would drop and rebuild
    // the connection, which would show in the trace.
    form->BtnSoftAP->Click(); // already in AP mode
    EXPECT_TRUE(Took(form->FrameAPInfo1).empty());
}

// Switching the mode lets pending messages through, so a mode button clicked
// just after the adapter appeared is handled in the middle of the attach. It
// must not apply an AP profile that is not loaded yet, nor be undone by the
// rest of the attach.
TEST_F(MainWindow, ModeClickedDuringTheAttachIsTakenOnceAttached) {
    engine.Settings("[Setting]\nEnableSoftAP=1\n");
    Create(0);
    // The list is set and the event posted by hand, so that nothing is handled before the click is
    // queued too.
    detected = {Dev("HWID_A")};
    PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(ncDeviceEvent), deListChanged);
    // Queued behind the device event, so the click runs either when the attach lets messages
    // through or after it. Both orders have to end in AP mode.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { form->BtnSoftAP->Click(); }, Qt::QueuedConnection);
    ProcessEvents();

    ASSERT_NE(form->Adapter, nullptr);
    EXPECT_EQ(form->OperateMode, 1);
    EXPECT_TRUE(form->LbAPInfo->Visible());
    EXPECT_NE(engine.SettingsText().find("OperateMode=1"), std::string::npos);
    WLProfile pending{};
    ASSERT_TRUE(form->Adapter->PendingPoint.CopyOut(&pending));
    EXPECT_EQ(pending.FuncMode, 1) << "the station profile was applied after the click";
    // FuncMode alone would not be enough: a profile with the right kind but no name is one that
    // was applied before it was loaded.
    EXPECT_STRNE(pending.ProfileName, "") << "an AP profile not loaded yet was applied";
    EXPECT_STREQ(pending.ProfileName, GlobalVar.APProf.ProfileName);
}

// Shown at start, the window is painted before the adapter detected meanwhile
// is attached, so it is never left black while the attach runs; the attach
// itself is unchanged.
TEST_F(MainWindow, AdapterDetectedBeforeTheFirstFrameIsAttachedBehindIt) {
    int paints = 0;
    // -1 stands for an attach that never happened, 0 for one before the first paint. The check for
    // more than 0 rejects both.
    int paintsBeforeAttach = -1;
    FormMainSeams seams;
    // Replaces the making of the engine to note how many paints came before it; otherwise it
    // builds an ordinary engine on the test's library.
    seams.MakeAdapter = [&](INotifySink* owner, const TDevInfo& device, StartFlags f) {
        paintsBeforeAttach = paints;
        EngineContext context;
        context.Lib = &engine.lib;
        context.Global = &GlobalVar;
        context.Suspended = true;
        return std::make_unique<CNICAdapter>(owner, device, f, context);
    };
    Create(0, std::move(seams), false);
    // Can only be set up after Create, since it needs the window's widget, and has to come before
    // Show to catch the first paint.
    PaintCounter counter(vcl::detail::WidgetOf(form.get()), paints);
    form->Show();
    detected = {Dev("HWID_A")};
    // Posted before any event has run since Show, so the first paint and the device event wait
    // together and the window has to put the paint first.
    PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(ncDeviceEvent), deListChanged);
    ASSERT_TRUE(ProcessUntil([&] { return form->Adapter != nullptr; }));
    EXPECT_GT(paintsBeforeAttach, 0) << "attached before the window was painted";
    for (int i = 0; i < TFormMain::PageCount; ++i)
        EXPECT_TRUE(Has(Trace(form->Page(i)), "Attach 1 0")) << form->Page(i)->Name().str();
}

namespace {

// Destructors cannot be handed a log, so the test puts the address of its own here. It must be set
// before any logged object is destroyed.
std::vector<std::string>* destroyed = nullptr;

class LoggedEngine : public CNICAdapter {
public:
    using CNICAdapter::CNICAdapter;
    // Runs before the base destructor and notes whether the detection still exists at the moment
    // the engine begins to go.
    ~LoggedEngine() override {
        destroyed->push_back(ThrdDetect ? "engine, detection alive" : "engine, no detection");
    }
};

// The detection's hidden window goes with the detection thread's object, in
// its destructor: it notes the detection's end. (The thread object itself is
// not derived from: its constructor starts the thread.)
class LoggedDetectWindow : public IDetectWindow {
public:
    ~LoggedDetectWindow() override { destroyed->push_back("detection"); }
    // The timer calls do nothing: only the window's end matters here, so no detection is ever
    // triggered by time.
    void SetTimer(UINT_PTR, UINT) override {}
    void KillTimer(UINT_PTR) override {}
};

} // namespace

TEST_F(MainWindow, TheEngineGoesBeforeTheDetectionThread) {
    std::vector<std::string> log;
    destroyed = &log;
    FormMainSeams seams;
    seams.MakeAdapter = [this](INotifySink* owner, const TDevInfo& device, StartFlags flags) {
        EngineContext context;
        context.Lib = &engine.lib;
        context.Global = &GlobalVar;
        context.Suspended = true;
        return std::make_unique<LoggedEngine>(owner, device, flags, context);
    };
    seams.MakeDetect = [this](INotifySink* owner) {
        DetectContext context;
        // The window procedure is dropped, so this window never passes a message to the detection.
        context.MakeWindow = [](DetectWndProc) { return std::make_unique<LoggedDetectWindow>(); };
        context.Lib = &engine.lib;
        context.Global = &GlobalVar;
        return std::make_unique<CThrdDetect>(owner, context);
    };
    Create(0, seams);
    // Makes sure that a detection exists; without one the order of the two ends could not be seen.
    ASSERT_NE(ThrdDetect, nullptr);
    Detect({Dev("HWID_A")});
    ASSERT_NE(form->Adapter, nullptr);
    form.reset();
    // The comparison covers count, order and state: the engine goes first, while the detection is
    // still there, and each is destroyed once.
    EXPECT_EQ(log, (std::vector<std::string>{"engine, detection alive", "detection"}));
    EXPECT_EQ(ThrdDetect, nullptr);
    // The log is a local of this test, so the pointer must not outlive it.
    destroyed = nullptr;
}
