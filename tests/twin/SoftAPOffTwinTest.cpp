// A stored AP operate mode with the soft access point switched off: the
// window starts in station mode, the station pages work, and what the user
// stored (the operate mode, the last profile) stays as it was.
#include "TwinSupport.h"

#include "controls/TrifaceLabel.h"
#include "core/UNICAdapter.h"
#include "vcl/ComCtrls.h"

namespace {

class SoftAPOff : public twin::MainWindowTwin {};

TEST_F(SoftAPOff, AStoredAPModeStartsInStationModeAndKeepsTheLastProfile) {
    Settings("[Setting]\nEnableSoftAP=0\n"
             "[USB\\VID_0ACE&PID_1215]\nOperateMode=1\nLastProf=Default\n");
    Start();
    ASSERT_TRUE(WaitAttached());
    EXPECT_EQ(form->OperateMode, 0);
    EXPECT_TRUE(form->LbLinkInfo->Visible());
    EXPECT_TRUE(form->LbProfile->Visible());
    EXPECT_FALSE(form->LbAPInfo->Visible());
    EXPECT_FALSE(form->LbAPCfg->Visible());
    EXPECT_EQ(form->CurrentTab, form->LbLinkInfo);

    // The last station profile is applied and recorded as itself.
    ASSERT_TRUE(twin::ProcessUntilLong([&] {
        return Value("LastApplyProf", "ProfileName") == "Default";
    })) << LibraryLog();
    EXPECT_EQ(Value("USB\\VID_0ACE&PID_1215", "LastProf"), "Default");
    EXPECT_EQ(Value("USB\\VID_0ACE&PID_1215", "OperateMode"), "1") << "the stored mode stays";

    // The station pages answer: the profile page lists the stored profile.
    form->SelectPage(form->LbProfile, 0);
    EXPECT_EQ(form->CurrentTab, form->LbProfile);
    ASSERT_EQ(form->FrameProfile1->LvProf->Items()->Count(), 1);
    EXPECT_EQ(form->FrameProfile1->LvProf->Items()->Item(0)->SubItems()->Strings(0), "Default");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SoftAPOff, AnAPProfileLastAppliedByTheServiceGivesTheDefaultStationProfile) {
    Settings("[Setting]\nEnableSoftAP=0\n"
             "[LastApplyProf]\nProfileName=MyAP\nNI_sz_CurProfile=MyAP\nSsid1=MyAP\n"
             "FuncMode=1\n");
    Start(sfService);
    ASSERT_TRUE(WaitAttached());
    EXPECT_EQ(form->OperateMode, 0);
    EXPECT_TRUE(form->LbLinkInfo->Visible());
    ASSERT_TRUE(twin::ProcessUntilLong([&] {
        return Value("LastApplyProf", "ProfileName") == "Default";
    })) << LibraryLog();
    EXPECT_EQ(Value("LastApplyProf", "FuncMode"), "0");
}

TEST_F(SoftAPOff, ALastApplySectionWithoutAProfileNameGivesTheDefaultStationProfile) {
    // A section cut short (or written by hand) without its name key: the
    // reader's default name is no profile of the user's and must not be
    // applied or recorded.
    Settings("[Setting]\nEnableSoftAP=0\n"
             "[LastApplyProf]\nFuncMode=0\nSsid1=Cut\nChannel=6\n");
    Start(sfService);
    ASSERT_TRUE(WaitAttached());
    ASSERT_TRUE(twin::ProcessUntilLong([&] {
        return Value("LastApplyProf", "ProfileName") == "Default";
    })) << LibraryLog();
    EXPECT_NE(Value("LastApplyProf", "Ssid1"), "Cut");
    EXPECT_EQ(SettingsText().find("(EditingProfile)"), std::string::npos);
}

} // namespace
