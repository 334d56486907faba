// The data-rate chart: heights on the logarithmic scale, the bounded
// history, the drawn points and the sampling of the engine's counters.
#include "PageTestSupport.h"
#include "core/UNICAdapter.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/UFormChart.h"
#include "vcl/WidgetHost.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Exercises the chart form on its own, through its calculating methods, its number fields and the
// pixels of its bitmaps. The fixture attaches the engine in station mode; Sample() then stores the
// counters in a status, moves the clock and sends the notice on which the chart works out both
// rates, extends the histories and redraws. The first notice sets only the baselines, so a test
// needs a second one to see a rate. A pixel of the colour below is one where neither a grid line
// nor a curve was drawn.
constexpr TColor kGrid = 0x014100;

class Chart : public page_test::PageFixture {
protected:
    void SetUp() override {
        chart = std::make_unique<TFormChart>(Application);
        chart->AttachAdapter(&Engine(), akAttach, pkStation);
    }
    // The chart holds a pointer to the engine, so it is destroyed here, ahead of the fixture.
    void TearDown() override { chart.reset(); }
    // A status with the two counters, sampled `after` ms after the last one.
    void Sample(std::uint64_t tx, std::uint64_t rx, DWORD after, bool connected = true) {
        WLStatus s{};
        s.MediaState = connected ? NdisMediaStateConnected : NdisMediaStateDisconnected;
        s.TxBytes = tx;
        s.RxBytes = rx;
        // Counters and clock are both set before the notice, because the chart reads them while
        // handling it.
        Status(s);
        Advance(after);
        chart->AdapterNotify(&Engine(), ncStatus, 0);
    }

    std::unique_ptr<TFormChart> chart;
};

// The rate is in Kbps, the height in pixels of a graph 72 pixels high.
struct HeightCase {
    double rate;
    int height;
    const char* name;
};

// Names the case in test listings and failures.
void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.name;
}

class ChartHeight : public Chart, public testing::WithParamInterface<HeightCase> {};

TEST_P(ChartHeight, KeepsEveryRateOnTheGraph) {
    EXPECT_EQ(chart->RateHeight(GetParam().rate), GetParam().height);
}

// Each factor of ten adds 18 pixels: 10 gives 18, 100 gives 36, 1000 gives 54. At 1 Kbps and below
// the logarithm is zero or negative, so the height is held at 1; 20000 would give 77 and is held
// at 72.
INSTANTIATE_TEST_SUITE_P(
    Rates, ChartHeight,
    testing::Values(HeightCase{0, 1, "Zero"}, HeightCase{0.5, 1, "BelowOneKbps"},
                    HeightCase{0.001, 1, "FarBelowOneKbps"}, HeightCase{1, 1, "OneKbps"},
                    HeightCase{10, 18, "TenKbps"}, HeightCase{100, 36, "HundredKbps"},
                    HeightCase{1000, 54, "ThousandKbps"}, HeightCase{20000, 72, "AboveTheTop"}),
    [](const testing::TestParamInfo<HeightCase>& info) { return info.param.name; });

TEST_F(Chart, GraphStartsAsTheGridWithThreeDottedLines) {
    ASSERT_EQ(chart->GridBmp->Width(), 186);
    ASSERT_EQ(chart->GridBmp->Height(), 72);
    TCanvas* grid = chart->GridBmp->Canvas();
    EXPECT_EQ(grid->Pixel(5, 10), kGrid);
    // Counts the pixels of row 36, half way up, that differ from the background. The bounds leave
    // the exact dot pattern open.
    int lit = 0;
    for (int x = 0; x < 186; ++x)
        lit += grid->Pixel(x, 36) != kGrid;
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 186) << "the line is dotted";
    EXPECT_EQ(chart->EdtTx->Text(), "0");
}

TEST_F(Chart, RatesShowInBoldTahomaLikeTheirCaptions) {
    for (TEdit* edit : {chart->EdtTx, chart->EdtRx}) {
        SCOPED_TRACE(edit->Name().str());
        // Looks at the Qt widget behind the edit, so the test sees the font and colour that are
        // really used for drawing.
        const QWidget* widget = vcl::detail::WidgetOf(edit);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family(), "Tahoma");
        EXPECT_EQ(widget->font().pixelSize(), 11);
        EXPECT_TRUE(widget->font().bold());
        EXPECT_EQ(widget->palette().color(QPalette::Text), QColor(0x4F, 0x4F, 0x4F));
    }
}

TEST_F(Chart, HistoryHoldsAtMost187Samples) {
    for (int i = 0; i < 300; ++i)
        chart->AddSample(2000, chart->TxSamples, 10);
    // One more than the graph's width of 186; the other 113 samples are dropped.
    EXPECT_EQ(chart->TxSamples.size(), 187u);
    chart->AddSample(0, chart->TxSamples, 10);
    EXPECT_EQ(chart->TxSamples.size(), 187u) << "no time elapsed: no sample";
}

TEST_F(Chart, TwoSecondSamplesLieFourPixelsApartUpToTheLeftEdge) {
    for (int i = 0; i < 60; ++i)
        chart->AddSample(2000, chart->TxSamples, 100);
    const std::vector<TPoint> points = chart->SamplePoints(chart->TxSamples);
    // Two pixels a second from x = 185: point 46 lies at 185 - 46 * 4 = 1 and point 47 at -3. That
    // one is kept so that the line reaches the left edge, and the 12 older samples give no points.
    ASSERT_EQ(points.size(), 48u);
    EXPECT_EQ(points.front().x, 185);
    EXPECT_EQ(points[46].x, 1);
    EXPECT_EQ(points.back().x, -3);
    EXPECT_EQ(points.front().y, 72 - 36);
}

TEST_F(Chart, SamplingFillsTheNumbersAndDrawsTheLine) {
    Sample(0, 0, 0); // first notice: only the baselines
    EXPECT_TRUE(chart->TxSamples.empty());
    EXPECT_EQ(chart->EdtTx->Text(), "0");
    // 1280 bytes in 1 s: 10 Kbps; 12800 bytes: 100 Kbps.
    Sample(1280, 12800, 1000);
    EXPECT_EQ(chart->EdtTx->Text(), "10");
    EXPECT_EQ(chart->EdtRx->Text(), "100");
    // 128000 more bytes are 1000 kilobits, spread over 2 s.
    Sample(1280 + 128000, 12800, 2000); // 500 Kbps, then rx 0
    EXPECT_EQ(chart->EdtTx->Text(), "500");
    EXPECT_EQ(chart->EdtRx->Text(), "0");
    ASSERT_EQ(chart->TxSamples.size(), 2u);
    EXPECT_EQ(chart->TxSamples[0].Seconds, 1);
    EXPECT_EQ(chart->TxSamples[1].Seconds, 2);

    // From the newest point (185, 72 - 48) to the older (181, 72 - 18), whose
    // own pixel a line leaves out.
    TCanvas* tx = chart->TxBmp->Canvas();
    // 500 Kbps gives 18 * log10(500) = 48.6, cut to 48, so the point lies in row 72 - 48 = 24.
    EXPECT_EQ(tx->Pixel(185, 24), clWhite);
    // Half way between the two points: (24 + 54) / 2 = 39.
    EXPECT_EQ(tx->Pixel(183, 39), clWhite);
    EXPECT_NE(tx->Pixel(181, 54), clWhite);
    EXPECT_EQ(tx->Pixel(100, 10), kGrid);
    // Receive: 100 Kbps, then 0 on the bottom row of the graph.
    TCanvas* rx = chart->RxBmp->Canvas();
    // A rate of 0 still has height 1, hence row 71 and not 72, which would be outside the bitmap.
    EXPECT_EQ(rx->Pixel(185, 71), clWhite);
}

TEST_F(Chart, CounterBackOrNoTimeGivesZeroAnd64BitCountersCount) {
    // The arguments are the elapsed milliseconds, the new count and the old one. A count that went
    // back gives 0 instead of a huge unsigned difference.
    EXPECT_EQ(TFormChart::CalcRate(1000, 100, 200), 0.0);
    EXPECT_EQ(TFormChart::CalcRate(0, 200, 100), 0.0);
    const std::uint64_t past32 = (std::uint64_t{1} << 32) + 128000;
    // (2^32 + 128000) * 8 / 1024. A counter cut to 32 bits would give 1000.
    EXPECT_DOUBLE_EQ(TFormChart::CalcRate(1000, past32, 0), 33555432.0);
}

TEST_F(Chart, FirstConnectedSampleAfterNoLinkAddsAZeroSampleOnly) {
    Sample(0, 0, 0, false);
    Sample(5000, 5000, 1000, false);
    EXPECT_EQ(chart->EdtTx->Text(), "0");
    Sample(9000, 9000, 1000);
    EXPECT_EQ(chart->EdtTx->Text(), "0") << "the first connected sample sets the baselines";
    ASSERT_EQ(chart->TxSamples.size(), 2u);
    EXPECT_EQ(chart->TxSamples.back().Height, 1);
    // Only the 1280 bytes since the first connected sample count, giving 10 Kbps.
    Sample(9000 + 1280, 9000, 1000);
    EXPECT_EQ(chart->EdtTx->Text(), "10");
}

TEST_F(Chart, StationApplyResetsAndApApplyDoesNot) {
    Sample(0, 0, 0);
    Sample(1280, 1280, 1000);
    // An apply of an AP profile does not concern the station's link, so history and numbers stay.
    chart->AdapterNotify(&Engine(), ncApplyStart, pkAP);
    EXPECT_EQ(chart->TxSamples.size(), 1u);
    EXPECT_EQ(chart->EdtTx->Text(), "10");
    chart->AdapterNotify(&Engine(), ncApplyStart, pkStation);
    EXPECT_TRUE(chart->TxSamples.empty());
    EXPECT_EQ(chart->EdtTx->Text(), "0");
    // With the tick at zero the chart has no earlier time to measure from.
    EXPECT_EQ(chart->SampleTick, 0u);
}

TEST_F(Chart, DetachStopsSampling) {
    chart->AttachAdapter(&Engine(), akDetach, pkStation);
    // The notices still arrive with the same engine, but a chart without an adapter takes no
    // samples.
    Sample(0, 0, 0);
    Sample(1280, 1280, 1000);
    EXPECT_TRUE(chart->TxSamples.empty());
    chart->AttachAdapter(&Engine(), akAttach, pkAP);
    EXPECT_EQ(chart->Adapter, nullptr) << "AP mode keeps no engine";
}

} // namespace
