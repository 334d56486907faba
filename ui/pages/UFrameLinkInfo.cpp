// TFrameLinkInfo: layout, page protocol and the chart button.

#include "ui/pages/UFrameLinkInfo.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/UFormChart.h"
#include "ui/UFormRes.h"

#include <memory>

namespace {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;
constexpr TColor kCaptionColor = 0x4F4F4F;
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

TFrameLinkInfo::TFrameLinkInfo(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, kPageWidth, kPageHeight);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, kPageWidth, kPageHeight);

    LbStatus = AddLabel("LbStatus", 33, 44, 288, 16);
    LbStatus->SetCaption("Wireless Network Status");
    LbStatus->Font()->SetName("Arial");
    LbStatus->Font()->SetHeight(-13);
    LbStatus->Font()->SetColor(clWhite);
    LbStatistics = AddLabel("LbStatistics", 350, 44, 88, 16);
    LbStatistics->SetCaption("Statistics");
    LbStatistics->SetAlignment(taCenter);
    LbStatistics->Font()->SetName("Arial");
    LbStatistics->Font()->SetHeight(-13);
    LbStatistics->Font()->SetColor(0x818181);

    LbProfName = AddCaption("LbProfName", kLeftColumn, 79, "Profile Name:");
    LblProfName = AddValue("LblProfName", 79);
    LbSSID = AddCaption("LbSSID", kLeftColumn, 100, "Network Name (SSID):");
    LblSSID = AddValue("LblSSID", 100);
    LbMAC = AddCaption("LbMAC", kLeftColumn, 121, "AP MAC Address:");
    LblMAC = AddValue("LblMAC", 121);
    LbNetType = AddCaption("LbNetType", kLeftColumn, 142, "Network Type:");
    LblNetType = AddValue("LblNetType", 142);
    LbTxRate = AddCaption("LbTxRate", kLeftColumn, 163, "Transmission Rate:");
    LblTxRate = AddValue("LblTxRate", 163);
    LbSecurity = AddCaption("LbSecurity", kLeftColumn, 184, "Security:");
    LblSecurity = AddValue("LblSecurity", 184);
    LbChannel = AddCaption("LbChannel", kLeftColumn, 205, "Channel:");
    LblChannel = AddValue("LblChannel", 205);
    LbIP = AddCaption("LbIP", kLeftColumn, 226, "IP Address");
    LblIP = AddValue("LblIP", 226);

    LbTransRate = AddCaption("LbTransRate", kRightColumn, 77, "Transmit Rate:");
    LblTransRate = AddValue("LblTransRate", 77);
    LbRecvReate = AddCaption("LbRecvReate", kRightColumn, 98, "Receive Rate:");
    LblRecvReate = AddValue("LblRecvReate", 98);
    LbAuthen = AddCaption("LbAuthen", kRightColumn, 119, "Authentication:");
    LblAuthen = AddValue("LblAuthen", 119);
    LbNetMode = AddCaption("LbNetMode", kRightColumn, 140, "Network Mode:");
    LblNetMode = AddValue("LblNetMode", 140);
    LbTrans = AddCaption("LbTrans", kRightColumn, 161, "Total Transmit:");
    LblTrans = AddValue("LblTrans", 161);
    LbRecv = AddCaption("LbRecv", kRightColumn, 182, "Total Receive:");
    LblRecv = AddValue("LblRecv", 182);
    LbLinkQuality = AddCaption("LbLinkQuality", kRightColumn, 203, "Link Quality:");
    LblLinkQuality = AddValue("LblLinkQuality", 203);

    LbSignal = AddCaption("LbSignal", 22, 276, "Signal Strength");
    LbSignal->SetWidth(100);
    LbQuality = AddCaption("LbQuality", 311, 276, "Link Quality");
    LbQuality->SetWidth(80);

    BtnTChart = new TQVBitmapBtn(this);
    BtnTChart->SetName("BtnTChart");
    BtnTChart->SetParent(this);
    BtnTChart->SetBounds(470, 223, 97, 21);
    BtnTChart->SetTabStop(false);
    BtnTChart->SetNoFocusRect(true);
    BtnTChart->SetCursor(crHandPoint);
    BtnTChart->OnClick = [this](TObject* sender) { BtnTChartClick(sender); };

    values_ = {LblProfName, LblSSID,    LblMAC,   LblNetType,   LblTxRate,
               LblSecurity, LblChannel, LblIP,    LblTransRate, LblRecvReate,
               LblAuthen,   LblNetMode, LblTrans, LblRecv,      LblLinkQuality};
}

TEllipsisLabel* TFrameLinkInfo::AddLabel(const char* name, int left, int top, int width,
                                         int height) {
    auto* label = new TEllipsisLabel(this);
    label->SetName(name);
    label->SetParent(this);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    label->SetTransparent(true);
    label->Font()->SetName("Tahoma");
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(kCaptionColor);
    label->Font()->SetStyle(fsBold);
    return label;
}

TEllipsisLabel* TFrameLinkInfo::AddCaption(const char* name, int left, int top,
                                           const char* caption) {
    TEllipsisLabel* label = AddLabel(name, left, top, 120, 13);
    label->SetCaption(caption);
    return label;
}

TEllipsisLabel* TFrameLinkInfo::AddValue(const char* name, int top) {
    // AlignLabelPair places it right of its caption.
    TEllipsisLabel* label = AddLabel(name, 0, top, 100, 13);
    label->Font()->SetStyle(0);
    label->SetEllipsisEnd(true);
    label->SetCaption("");
    return label;
}

void TFrameLinkInfo::InitPage() {
    LoadTexts("FrameLinkInfo");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrLink->Picture());
        SetSkinFaces(BtnTChart, FormRes->ImgBtnTChart, FormRes->ImgBtnTChart,
                     FormRes->ImgBtnTChartOn, true);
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
    BtnTChart->SetLeft(567 - BtnTChart->Width());
    for (int i = 0; i < kBarSegments; ++i)
        AddBarImage(SignalBar, kSignalBarLeft + kBarStep * i, kBarTop);
    for (int i = 0; i < kBarSegments; ++i)
        AddBarImage(QualityBar, kQualityBarLeft + kBarStep * i, kBarTop);
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameLinkInfo::AddBarImage(std::vector<TImage*>& bar, int x, int y) {
    auto* image = new TImage(this);
    image->SetParent(this);
    if (FormRes)
        image->SetPicture(FormRes->ImgLight->Picture());
    image->SetBounds(x, y, image->Picture()->Width(), image->Picture()->Height());
    bar.push_back(image);
}

void TFrameLinkInfo::SetBar(const std::vector<TImage*>& bar, int n) {
    for (int i = 0; i < static_cast<int>(bar.size()); ++i)
        bar[i]->SetVisible(i < n);
}

void TFrameLinkInfo::ClearValues() {
    for (TEllipsisLabel* value : values_)
        value->SetCaption("");
    SetBar(SignalBar, 0);
    SetBar(QualityBar, 0);
}

void TFrameLinkInfo::ResetPage() {
    ClearValues();
    BtnTChart->SetEnabled(false);
    AppliedValid = false;
    AppliedProf = WLProfile{};
    ApplyPending = false;
    RateTick = 0;
    TPropertyPageFrame::ResetPage();
}

void TFrameLinkInfo::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (FormChart)
        FormChart->AttachAdapter(adapter, kind, operateMode);
    if (kind == akAttach) {
        if (adapter && operateMode == pkStation)
            SetAdapter(adapter);
    } else if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameLinkInfo::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (Adapter) {
        if (FormChart)
            FormChart->AdapterNotify(adapter, code, param);
        if (code == ncStatus)
            UpdateStatus();
        else if (code == ncApplyStart && (param & 1) == 0)
            BeginApply();
        else if (code == ncZeroCfg)
            SetZeroConfig(param == 1);
    }
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

void TFrameLinkInfo::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    BtnTChart->SetEnabled(!Adapter->EnableZeroCfg);
}

void TFrameLinkInfo::SetZeroConfig(bool on) {
    if (on)
        ResetPage();
    else
        BtnTChart->SetEnabled(true);
}

void TFrameLinkInfo::BtnTChartClick(TObject*) {
    if (!Adapter || FormChart)
        return;
    const auto chart = std::make_unique<TFormChart>(Application);
    const ChartGuard guard(chart.get());
    chart->ShowCentered(GetParentForm(this), Adapter);
}

void TFrameLinkInfo::WndProc(TMessage& message) {
    // The full-size background covers the page: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}
