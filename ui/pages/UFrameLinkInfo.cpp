// TFrameLinkInfo: layout, page protocol and the chart button.

#include "ui/pages/UFrameLinkInfo.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormChart.h"
#include "ui/UFormRes.h"

#include <memory>

namespace {

// Builds the link page's controls and routes attaches, notices and the chart button. The
// constructor creates the labels and the button; InitPage then loads texts and pictures, adds the
// bar images and resets the page. Once HoldStationEngine accepts an attach and SetAdapter has run,
// AdapterNotify passes status and apply notices to UpdateStatus and BeginApply. FormChart is
// shared with the chart window, which gets attaches and notices before the page handles them.
constexpr int kLeftColumn = 46;
constexpr int kLeftEdge = 321;
constexpr int kRightColumn = 361;
constexpr int kRightEdge = 569;
constexpr int kBarSegments = 10;
constexpr int kBarStep = 15;
constexpr int kBarTop = 278;
constexpr int kSignalBarLeft = 125;
constexpr int kQualityBarLeft = 393;

// Clears the one-chart guard however the showing ends.
class ChartGuard {
public:
    explicit ChartGuard(TFormChart* chart) { FormChart = chart; }
    ~ChartGuard() { FormChart = nullptr; }
    ChartGuard(const ChartGuard&) = delete;
    ChartGuard& operator=(const ChartGuard&) = delete;
};

} // namespace

TFrameLinkInfo::TFrameLinkInfo(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbStatus = AddPageLabel(this, "LbStatus", 33, 44, 288, 16, "Wireless Network Status",
                            PageLabelKind::Title);
    LbStatistics =
        AddPageLabel(this, "LbStatistics", 350, 44, 88, 16, "Statistics", PageLabelKind::SideTitle);
    LbStatistics->SetAlignment(taCenter);

    const PageLabelPair leftPairs[] = {
        {&LbProfName, "LbProfName", &LblProfName, "LblProfName", 79, "Profile Name:"},
        {&LbSSID, "LbSSID", &LblSSID, "LblSSID", 100, "Network Name (SSID):"},
        {&LbMAC, "LbMAC", &LblMAC, "LblMAC", 121, "AP MAC Address:"},
        {&LbNetType, "LbNetType", &LblNetType, "LblNetType", 142, "Network Type:"},
        {&LbTxRate, "LbTxRate", &LblTxRate, "LblTxRate", 163, "Transmission Rate:"},
        {&LbSecurity, "LbSecurity", &LblSecurity, "LblSecurity", 184, "Security:"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 205, "Channel:"},
        {&LbIP, "LbIP", &LblIP, "LblIP", 226, "IP Address"},
    };
    AddLabelPairs(this, leftPairs, {kLeftColumn, 120, 0, 100});

    const PageLabelPair rightPairs[] = {
        {&LbTransRate, "LbTransRate", &LblTransRate, "LblTransRate", 77, "Transmit Rate:"},
        {&LbRecvReate, "LbRecvReate", &LblRecvReate, "LblRecvReate", 98, "Receive Rate:"},
        {&LbAuthen, "LbAuthen", &LblAuthen, "LblAuthen", 119, "Authentication:"},
        {&LbNetMode, "LbNetMode", &LblNetMode, "LblNetMode", 140, "Network Mode:"},
        {&LbTrans, "LbTrans", &LblTrans, "LblTrans", 161, "Total Transmit:"},
        {&LbRecv, "LbRecv", &LblRecv, "LblRecv", 182, "Total Receive:"},
        {&LbLinkQuality, "LbLinkQuality", &LblLinkQuality, "LblLinkQuality", 203, "Link Quality:"},
    };
    AddLabelPairs(this, rightPairs, {kRightColumn, 120, 0, 100});

    LbSignal =
        AddPageLabel(this, "LbSignal", 22, 276, 100, 13, "Signal Strength", PageLabelKind::Caption);
    LbQuality =
        AddPageLabel(this, "LbQuality", 311, 276, 80, 13, "Link Quality", PageLabelKind::Caption);

    BtnTChart = AddPageButton(this, "BtnTChart", 470, 223, 97, 21, PageButtonKind::Plain);
    BtnTChart->OnClick = [this](TObject* sender) { BtnTChartClick(sender); };

    // Copies the pointers, so it must follow both AddLabelPairs calls; taken earlier, the entries
    // would be null. A new value label belongs here too, or ClearValues leaves its old text
    // standing.
    values_ = {LblProfName, LblSSID,    LblMAC,   LblNetType,   LblTxRate,
               LblSecurity, LblChannel, LblIP,    LblTransRate, LblRecvReate,
               LblAuthen,   LblNetMode, LblTrans, LblRecv,      LblLinkQuality};
}

// Meant to run once per page: the bars are appended to, so a second run would leave twenty images
// in each.
void TFrameLinkInfo::InitPage() {
    LoadTexts("FrameLinkInfo");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrLink->Picture());
        SkinPageButton(BtnTChart, FormRes->ImgBtnTChart, FormRes->ImgBtnTChartOn);
        for (TControl* caption : std::initializer_list<TControl*>{
                 LbProfName, LbSSID, LbMAC, LbNetType, LbTxRate, LbSecurity, LbChannel, LbIP})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    const std::pair<TEllipsisLabel*, TEllipsisLabel*> left[] = {
        {LbProfName, LblProfName}, {LbSSID, LblSSID},     {LbMAC, LblMAC},
        {LbNetType, LblNetType},   {LbTxRate, LblTxRate}, {LbSecurity, LblSecurity},
        {LbChannel, LblChannel},   {LbIP, LblIP}};
    for (const auto& [caption, value] : left)
        AlignLabelPair(caption, value, kLeftEdge);
    const std::pair<TEllipsisLabel*, TEllipsisLabel*> right[] = {
        {LbTransRate, LblTransRate},    {LbRecvReate, LblRecvReate}, {LbAuthen, LblAuthen},
        {LbNetMode, LblNetMode},        {LbTrans, LblTrans},         {LbRecv, LblRecv},
        {LbLinkQuality, LblLinkQuality}};
    for (const auto& [caption, value] : right)
        AlignLabelPair(caption, value, kRightEdge);
    AlignButtonsRight({BtnTChart}, 567);
    // Segments are 15 pixels apart: the signal bar starts at 125 and its last segment at 125 + 15
    // * 9 = 260; the quality bar runs from 393 to 528.
    for (int i = 0; i < kBarSegments; ++i)
        AddBarImage(SignalBar, kSignalBarLeft + kBarStep * i, kBarTop);
    for (int i = 0; i < kBarSegments; ++i)
        AddBarImage(QualityBar, kQualityBarLeft + kBarStep * i, kBarTop);
    // Needs the bar images in place: it hides them, so a fresh page starts with both bars dark.
    ResetPage();
    TSkinnedPage::InitPage();
}

void TFrameLinkInfo::AddBarImage(std::vector<TImage*>& bar, int x, int y) {
    auto* image = new TImage(this);
    image->SetParent(this);
    if (FormRes)
        image->SetPicture(FormRes->ImgLight->Picture());
    // The size comes from the picture, which therefore has to be set first.
    image->SetBounds(x, y, image->Picture()->Width(), image->Picture()->Height());
    bar.push_back(image);
}

// A dark segment is a hidden image. For 45 percent BarSegments gives (45 + 9) / 10 = 5, so indexes
// 0 to 4 show and 5 to 9 hide.
void TFrameLinkInfo::SetBar(const std::vector<TImage*>& bar, int n) {
    for (int i = 0; i < static_cast<int>(bar.size()); ++i)
        bar[i]->SetVisible(i < n);
}

void TFrameLinkInfo::ClearValues() {
    for (TEllipsisLabel* value : values_)
        value->SetCaption("");
    SetBar(SignalBar, 0);
    SetBar(QualityBar, 0);
    held_ = HeldStatus{}; // nothing held is shown over a clear page
}

// Leaves Adapter as it is, so notices still arrive after a reset by SetZeroConfig. With
// AppliedValid cleared, the next link is described from its status until another profile is
// applied.
void TFrameLinkInfo::ResetPage() {
    ClearValues();
    BtnTChart->SetEnabled(false);
    AppliedValid = false;
    AppliedProf = WLProfile{};
    ApplyPending = false;
    // Zero means no baseline: the next connected status stores its counters and shows no rate,
    // instead of averaging across the reset.
    RateTick = 0;
    TSkinnedPage::ResetPage();
}

void TFrameLinkInfo::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (FormChart)
        FormChart->AttachAdapter(adapter, kind, operateMode);
    if (HoldStationEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameLinkInfo::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    // Without an engine the notice goes to the base class alone, since UpdateStatus and BeginApply
    // use Adapter unchecked.
    if (Adapter) {
        if (FormChart)
            FormChart->AdapterNotify(adapter, code, param);
        if (code == ncStatus)
            UpdateStatus();
        else if (code == ncApplyStart && !IsAPKind(param))
            BeginApply();
        else if (code == ncZeroCfg)
            SetZeroConfig(param == 1);
    }
    TSkinnedPage::AdapterNotify(adapter, code, param);
}

// Reads the engine at once, so adapter must not be null.
void TFrameLinkInfo::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    BtnTChart->SetEnabled(!Adapter->EnableZeroCfg);
}

void TFrameLinkInfo::SetZeroConfig(bool on) {
    // The reset disables the chart button, so the other branch has to enable it again; the values
    // return with the next connected status.
    if (on)
        ResetPage();
    else
        BtnTChart->SetEnabled(true);
}

void TFrameLinkInfo::BtnTChartClick(TObject*) {
    if (!Adapter || FormChart)
        return;
    // The order of these two locals matters: destroyed in reverse, the guard clears FormChart
    // before the chart is deleted, so AdapterNotify finds null rather than a dying window.
    const auto chart = std::make_unique<TFormChart>(Application);
    const ChartGuard guard(chart.get());
    chart->ShowCentered(GetParentForm(this), Adapter);
}
