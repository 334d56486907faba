// The link information page of the real window over the simulated library:
// started by the service without a last applied profile, the default
// profile joins the default world's open network and the page shows it; the
// chart button opens the chart, which fills as the counters grow.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "ui/UFormChart.h"

#include <QTimer>

namespace {

class LinkInfoTwin : public twin::MainWindowTwin {
protected:
    // Waits in steps of the helper's bound: the apply, the address renewal
    // and the status collections follow one another.
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 4; ++i)
            if (twin::ProcessUntil(done))
                return true;
        return false;
    }
};

TEST_F(LinkInfoTwin, ServiceStartShowsTheJoinedOpenNetworkAndTheChartFills) {
    Start(sfService | sfUI);
    ASSERT_TRUE(WaitAttached());
    TFrameLinkInfo* page = form->FrameLinkInfo1;
    ASSERT_TRUE(WaitFor([&] { return page->LblIP->Caption() != ""; }));
    EXPECT_EQ(page->LblSSID->Caption(), "CoffeeHouse");
    EXPECT_EQ(page->LblMAC->Caption(), "00:14:BF:10:00:01");
    EXPECT_EQ(page->LblChannel->Caption(), "1");
    EXPECT_EQ(page->LblSecurity->Caption(), "Disabled");
    EXPECT_EQ(page->LblAuthen->Caption(), "Auto Switch"); // the default profile's mode
    EXPECT_EQ(page->LblProfName->Caption(), "Default");
    EXPECT_EQ(page->LblIP->Caption(), "192.168.11.144");
    EXPECT_EQ(page->LblNetType->Caption(), "Infrastructure");
    ASSERT_TRUE(page->BtnTChart->Enabled());

    std::size_t samples = 0;
    std::string shown;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormChart, nullptr);
        WaitFor([&] { return FormChart->TxSamples.size() >= 2; });
        samples = FormChart->TxSamples.size();
        shown = FormChart->EdtRx->Text().str();
        FormChart->BtnClose->Click();
    });
    page->BtnTChart->Click();
    EXPECT_GE(samples, 2u);
    EXPECT_NE(shown, "") << "the receive rate is shown";
    EXPECT_EQ(FormChart, nullptr);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
