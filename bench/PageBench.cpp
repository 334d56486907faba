// The pages' work on the main thread, through the real code paths over the
// scripted adapter library: a full site survey read and listed, and the link
// page's refresh on a new status. Timings only; nothing here is checked.

#include "PageBenchSupport.h"
#include "ui/pages/UFrameLinkInfo.h"
#include "ui/pages/UFrameSurvey.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace page_bench {

namespace {

// A full survey answer: 256 distinct networks over both bands, with signals
// in no order, open and secured, infrastructure and ad hoc.
std::vector<NDIS_WLAN_BSSID_EX> FullSurvey() {
    static const int channels[] = {1, 6, 11, 3, 13, 36, 44, 149};
    std::vector<NDIS_WLAN_BSSID_EX> sites;
    for (int i = 0; i < static_cast<int>(kSiteSurveyMaxEntries); ++i) {
        char ssid[16];
        char bssid[18];
        std::snprintf(ssid, sizeof ssid, "Net%03d", (i * 37) % 256);
        std::snprintf(bssid, sizeof bssid, "00:14:BF:10:%02X:%02X", i / 256, i % 256);
        const int rssi = -30 - (i * 53) % 66;
        sites.push_back(page_test::SiteEntry(
            ssid, bssid, channels[i % 8], rssi, static_cast<std::uint32_t>(i % 3),
            i % 5 == 0 ? Ndis802_11IBSS : Ndis802_11Infrastructure));
    }
    return sites;
}

// The scan result read from the library, listed and sorted strongest first
// (what the survey timer does), with the page on screen. The clearing of the
// previous list (done when the scan is asked for) is not timed; with
// `painted` the events that follow (layout and painting of the list) are.
void SurveyListed(benchmark::State& state, bool painted) {
    Pages pages;
    pages.Survey(FullSurvey());
    pages.mainForm->Show();
    auto* page = pages.MakePage<TFrameSurvey>();
    page->Show();
    page->TimerSurvey->SetEnabled(false);
    page_test::ProcessEvents();
    for (auto _ : state) {
        state.PauseTiming();
        page->ClearList();
        page_test::ProcessEvents();
        state.ResumeTiming();
        page->TimerSurveyTimer(page->TimerSurvey);
        if (painted)
            page_test::ProcessEvents();
    }
    state.counters["rows"] = page->LvSite->Items()->Count();
    page->DonePage();
}

BENCHMARK_CAPTURE(SurveyListed, Listed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SurveyListed, ListedAndPainted, true)->Unit(benchmark::kMillisecond);

// The link with another signal and other counters.
WLStatus Linked(int rssi, std::uint64_t bytes) {
    WLStatus s = page_test::LinkedStatus("HomeNet");
    s.Rssi = rssi;
    s.LinkQuality = rssi - 2;
    s.TotalTx = bytes;
    s.TotalRx = bytes / 2;
    s.TxBytes = bytes;
    s.RxBytes = bytes / 2;
    return s;
}

// One status notice on the shown link page, each with a status that differs
// from the one before (signal, bars, counters and rates change), a second
// of the page's clock apart. With `painted` the repaint that follows is timed
// as well.
void LinkRefreshed(benchmark::State& state, bool painted) {
    Pages pages;
    pages.mainForm->Show();
    auto* page = pages.MakePage<TFrameLinkInfo>();
    page->Show();
    NetworkInfo info{};
    const std::uint8_t ip[4] = {192, 168, 7, 23};
    std::memcpy(info.IpAddr, ip, 4);
    pages.NetInfo(info);
    const WLStatus statuses[2] = {Linked(-48, 5000000), Linked(-81, 9000000)};
    std::uint64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WLStatus status = statuses[n % 2];
        status.TxBytes += n * 4096;
        status.TotalTx += n * 4096;
        pages.Status(status);
        pages.Advance(1000);
        ++n;
        state.ResumeTiming();
        page->AdapterNotify(&pages.Engine(), ncStatus, 0);
        if (painted)
            page_test::ProcessEvents();
    }
}

BENCHMARK_CAPTURE(LinkRefreshed, Status, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LinkRefreshed, StatusPainted, true)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace page_bench
