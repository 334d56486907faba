// The twin itself: the real window attaches the simulated adapter and
// switches between station and AP mode as the program does.
#include "TwinSupport.h"

#include "controls/TrifaceLabel.h"
#include "core/UNICAdapter.h"

namespace {

class Twin : public twin::MainWindowTwin {};

TEST_F(Twin, TheModeButtonsSwitchTabsAndWriteTheOperateMode) {
    Settings("[Setting]\nEnableSoftAP=1\n");
    Start();
    ASSERT_TRUE(WaitAttached());
    ASSERT_TRUE(form->BtnSoftAP->Enabled());
    EXPECT_TRUE(form->LbLinkInfo->Visible());
    EXPECT_FALSE(form->LbAPCfg->Visible());

    form->BtnSoftAP->Click();
    EXPECT_EQ(Value(DeviceSection(), "OperateMode"), "1");
    EXPECT_TRUE(form->LbAPCfg->Visible());
    EXPECT_EQ(form->LbAPCfg->Caption().str(), "Configuration");
    EXPECT_FALSE(form->LbSiteSurvey->Visible());

    form->BtnStation->Click();
    EXPECT_EQ(Value(DeviceSection(), "OperateMode"), "0");
    EXPECT_TRUE(form->LbSiteSurvey->Visible());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
