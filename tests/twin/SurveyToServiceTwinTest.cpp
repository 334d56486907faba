// One request from the survey to the launcher's restart: a secured network
// picked on the site survey opens the wizard on its pass-phrase page, Save
// joins it without storing a profile, the link page shows it, and a start
// with "/Service" applies the same settings again from the last applied
// profile.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "ui/pages/UFrameLinkInfo.h"
#include "ui/pages/UFrameProfile.h"
#include "ui/pages/UFrameSurvey.h"
#include "ui/wizard/UFrameConfirm.h"
#include "ui/wizard/UFrameProfSet.h"
#include "ui/wizard/UFrameWPAPSK.h"

namespace {

class SurveyToService : public twin::MainWindowTwin {
protected:
    static TListItem* RowOf(TListView* list, const char* ssid) {
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->Items()->Item(i)->SubItems()->Strings(0) == ssid)
                return list->Items()->Item(i);
        return nullptr;
    }
    std::vector<std::string> StoredNames() const {
        TProfileList list;
        form->Adapter->ReadProfileList(pkStation, list);
        std::vector<std::string> names;
        for (const auto& profile : list)
            names.emplace_back(profile->ProfileName);
        return names;
    }
};

TEST_F(SurveyToService, SecuredNetworkJoinedFromTheSurveyIsAppliedAgainByTheService) {
    const std::string linked = "link to 'Home-WPA2' (";
    Settings("[Setting]\nInitConnect=0\n");
    Start(sfUI); // the pages show statuses while the window is shown
    ASSERT_TRUE(WaitAttached());
    form->SelectPage(form->LbSiteSurvey, 0);
    TFrameSurvey* survey = form->FrameSurvey1;
    TListItem* row = nullptr;
    ASSERT_TRUE(twin::ProcessUntilLong(
        [&] { return (row = RowOf(survey->LvSite, "Home-WPA2")) != nullptr; }));
    survey->LvSite->SetSelected(row);
    survey->BtnConnect->Click();

    TFrameProfSet* wizard = form->FrameProfile1->FrameProfSet1;
    ASSERT_EQ(wizard->CurrentPage, wizard->FrameWPAPSK1) << "the security page comes first";
    wizard->FrameWPAPSK1->EdtPhrase->SetText("correct horse battery");
    wizard->BtnNext->Click();
    ASSERT_EQ(wizard->CurrentPage, wizard->FrameConfirm1);
    wizard->BtnSave->Click();

    TFrameLinkInfo* link = form->FrameLinkInfo1;
    ASSERT_TRUE(twin::ProcessUntilLong([&] { return link->LblSSID->Caption() == "Home-WPA2"; }))
        << LibraryLog();
    EXPECT_EQ(form->CurrentPage, link);
    EXPECT_EQ(link->LblProfName->Caption(), "") << "an unsaved profile shows no name";
    EXPECT_EQ(link->LblSecurity->Caption(), "WPA2-PSK");
    EXPECT_EQ(LibraryLogCount(linked), 1);
    // The survey's profile is applied, not stored: the last applied profile
    // holds it, the order and "LastProf" do not.
    ASSERT_TRUE(
        twin::ProcessUntilLong([&] { return Value("LastApplyProf", "Ssid1") == "Home-WPA2"; }));
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "(EditingProfile)");
    EXPECT_EQ(Value("LastApplyProf", "EncryptionMethod"), "6");
    const std::string device = DeviceSection();
    EXPECT_EQ(Value(device, "LastProf"), "<absent>");
    EXPECT_EQ(Value(device, "ProfCount"), "1");
    EXPECT_EQ(Value(device, "Prof0"), "Default");
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Default"});
    EXPECT_EQ(SettingsText().find("correct horse"), std::string::npos);

    // The launcher's start: no window, the last applied profile again.
    Restart(sfService);
    ASSERT_TRUE(WaitAttached());
    ASSERT_TRUE(twin::ProcessUntilLong([&] { return LibraryLogCount(linked) == 2; }))
        << LibraryLog();
    link = form->FrameLinkInfo1;
    EXPECT_FALSE(form->Visible());
    form->Show(); // opened by the user: the link page shows the link
    ASSERT_TRUE(twin::ProcessUntilLong([&] { return link->LblSSID->Caption() == "Home-WPA2"; }));
    EXPECT_EQ(link->LblSecurity->Caption(), "WPA2-PSK");
    EXPECT_EQ(link->LblProfName->Caption(), "");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
