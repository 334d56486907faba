// TFormChart: layout, sampling and drawing of the data-rate chart.

#include "ui/UFormChart.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "platform/WinSync.h"
#include "ui/PageKit.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/SkinnedPage.h"
#include "ui/UFormRes.h"
#include "ui/pages/DataRate.h"

#include <cmath>

// Shows the adapter's transmit and receive rates as numbers and as two scrolling graphs. A status
// notice reaches Sample through AdapterNotify; it turns byte counters into rates, appends them to
// the histories and redraws the off-screen bitmaps, which the paint handlers only copy to the
// window. GridBmp is the empty graph that each redraw starts from, and its size sets the scale for
// heights and points. FormCreate must build the bitmaps before the first Reset, which copies the
// grid into both.
TFormChart* FormChart = nullptr;

namespace {

constexpr TColor kGridColor = 0x014100;
constexpr TColor kGridLineColor = 0xC5FDC8;
// The frame of a graph: outer ring dark top-left, white bottom-right; inner
// ring darker top-left, light bottom-right.
constexpr TColor kFrameOuter = 0x9DA9AD;
constexpr TColor kFrameInner = 0x626E74;
constexpr TColor kFrameInnerLight = 0xE8F0F7;
constexpr int kGraphTop = 148;
constexpr int kGraphWidth = 190;
// Less the two-pixel frame on each side, the drawing area is 186 by 72, so a decade takes 72 / 4 =
// 18 pixels. The scale texts use the same step; change them together.
constexpr int kGraphHeight = 76;

} // namespace

TFormChart::TFormChart(TComponent* AOwner) : TFormBase(AOwner) {
    SetName("FormChart");
    SetBorderWidth(1);
    // ShowCentered places the window itself.
    SetPosition(poDesigned);
    SetClientSize(540, 317);

    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, 540, 317);
    ImgBG->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        ImgBGMouseMove(sender, shift, x, y);
    };

    LbDataRate =
        AddPageLabel(this, "LbDataRate", 43, 44, 462, 16, "Data Rate", PageLabelKind::Caption);
    LbDataRate->Font()->SetHeight(-13);
    LbDataRate->Font()->SetColor(clWhite);
    LbTx = AddPageLabel(this, "LbTx", 64, 115, 57, 13, "Transmit", PageLabelKind::Caption);
    EdtTx = AddRateEdit("EdtTx", 120);
    LbTxKbps = AddPageLabel(this, "LbTxKbps", 190, 115, 27, 13, "Kbps", PageLabelKind::Caption);
    LbRx = AddPageLabel(this, "LbRx", 322, 115, 51, 13, "Receive", PageLabelKind::Caption);
    EdtRx = AddRateEdit("EdtRx", 379);
    LbRxKbps = AddPageLabel(this, "LbRxKbps", 448, 115, 27, 13, "Kbps", PageLabelKind::Caption);
    PBoxTx = AddGraph("PBoxTx", 49);
    PBoxTx->OnPaint = [this](TObject* sender) { PBoxTxPaint(sender); };
    PBoxRx = AddGraph("PBoxRx", 305);
    PBoxRx->OnPaint = [this](TObject* sender) { PBoxRxPaint(sender); };
    // One scale text per decade, 18 pixels apart.
    Lb0 = AddPageLabel(this, "Lb0", 244, 214, 55, 13, "0", PageLabelKind::Caption);
    Lb10 = AddPageLabel(this, "Lb10", 244, 196, 55, 13, "10", PageLabelKind::Caption);
    Lb100 = AddPageLabel(this, "Lb100", 244, 178, 55, 13, "100", PageLabelKind::Caption);
    Lb1000 = AddPageLabel(this, "Lb1000", 244, 160, 55, 13, "1000", PageLabelKind::Caption);
    Lb10000 = AddPageLabel(this, "Lb10000", 244, 142, 55, 13, "10000", PageLabelKind::Caption);
    for (TEllipsisLabel* scale : {Lb0, Lb10, Lb100, Lb1000, Lb10000})
        scale->SetAlignment(taCenter);

    BtnClose = new TTrifaceBtn(this);
    BtnClose->SetName("BtnClose");
    BtnClose->SetParent(this);
    BtnClose->SetBounds(516, 8, 20, 20);
    BtnClose->SetModalResult(mrOk);
    BtnClose->SetCursor(crHandPoint);
    BtnClose->SetTabStop(false);
    BtnClose->SetNoFocusRect(true);

    // FormCreate reads the bounds of the paint boxes and fills the edits, so it runs when all of
    // them exist.
    FormCreate(this);
}

TFormChart::~TFormChart() = default;

TEdit* TFormChart::AddRateEdit(const char* name, int left) {
    auto* edit = new TEdit(this);
    edit->SetName(name);
    edit->SetParent(this);
    edit->SetBounds(left, 112, 65, 22);
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    // The rates read like the captions beside them.
    UseCaptionFont(edit);
    return edit;
}

TPaintBox* TFormChart::AddGraph(const char* name, int left) {
    auto* box = new TPaintBox(this);
    box->SetName(name);
    box->SetParent(this);
    box->SetBounds(left, kGraphTop, kGraphWidth, kGraphHeight);
    return box;
}

void TFormChart::FormCreate(TObject*) {
    // The form's name is the settings section, so the constructor sets it first. The overrides are
    // also applied before the bitmaps are made, because these take their size from the paint box.
    LoadCtrlState(this, Name());
    LoadLabelTexts("FormChart");
    SetCaption(GlobalVar.AppTitle);
    LbTxKbps->SetCaption(GlobalVar.CommonStr[ctKbps]);
    LbRxKbps->SetCaption(GlobalVar.CommonStr[ctKbps]);
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgChartBG->Picture());
        SetSkinFaces(BtnClose, FormRes->ImgBtnCloseN, FormRes->ImgBtnCloseH, FormRes->ImgBtnCloseH,
                     true);
        AddMarkImage(LbTx, FormRes->ImgMark);
        AddMarkImage(LbRx, FormRes->ImgMark);
    }
    // The captions have their final texts by now; fitting them earlier would place the edits by
    // the wrong width.
    PlaceRate(LbTx, EdtTx, LbTxKbps);
    PlaceRate(LbRx, EdtRx, LbRxKbps);
    GridBmp = std::make_unique<TBitmap>();
    // Both graphs share this one grid, sized from the transmit box: 190 - 4 by 76 - 4.
    GridBmp->SetSize(PBoxTx->Width() - 4, PBoxTx->Height() - 4);
    DrawGrid(GridBmp.get());
    TxBmp = std::make_unique<TBitmap>();
    TxBmp->Assign(GridBmp.get());
    RxBmp = std::make_unique<TBitmap>();
    RxBmp->Assign(GridBmp.get());
    Reset();
}

void TFormChart::PlaceRate(TEllipsisLabel* caption, TEdit* edit, TEllipsisLabel* unit) {
    const int width = FitLabelWidth(caption);
    // A caption at 64 fitted to 50 pixels puts the edit at 64 + 50 + 2 = 116 and the unit, after
    // an edit 65 wide, at 116 + 65 + 4 = 185.
    edit->SetLeft(caption->Left() + width + 2);
    unit->SetLeft(edit->Left() + edit->Width() + 4);
}

int TFormChart::ShowCentered(TCustomForm* owner, CNICAdapter* adapter) {
    // Set before the modal loop starts, since notices arriving during the loop are dropped while
    // Adapter is null.
    Adapter = adapter;
    CentreOn(owner);
    return ShowModal();
}

void TFormChart::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // An attach that does not pass this test leaves the present adapter and histories alone; a
    // detach clears both.
    if (IsStationAttach(adapter, kind, operateMode)) {
        Adapter = adapter;
    } else if (kind == akDetach) {
        Reset();
        Adapter = nullptr;
    }
}

void TFormChart::AdapterNotify(CNICAdapter*, int code, int param) {
    // The notice's own adapter argument is not used: samples come from the attached one, and
    // Sample calls it without a further check.
    if (!Adapter)
        return;
    if (code == ncStatus)
        Sample();
    else if (code == ncApplyStart && !IsAPKind(param))
        Reset();
}

void TFormChart::ImgBGMouseMove(TObject*, TShiftState Shift, int, int) {
    if (!Shift.Contains(ssLeft))
        return;
    ReleaseCapture();
    SendMessage(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void TFormChart::Reset() {
    EdtTx->SetText("0");
    EdtRx->SetText("0");
    // The next connected sample must take new baselines, and a zero tick makes the next sample
    // start a new time span.
    FirstSample = true;
    SampleTick = 0;
    TxSamples.clear();
    RxSamples.clear();
    TxBmp->Assign(GridBmp.get());
    RxBmp->Assign(GridBmp.get());
    PBoxTx->Invalidate();
    PBoxRx->Invalidate();
}

void TFormChart::Sample() {
    WLStatus s{};
    Adapter->GetStatus(&s);
    const DWORD now = GetTickCount();
    // The first sample after a reset has no predecessor, so its elapsed time becomes 0 and
    // AddSample leaves it out of the history.
    if (SampleTick == 0)
        SampleTick = now;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // gives 0x200, or 512 ms.
    const DWORD elapsed = now - SampleTick;
    SampleTick = now;
    double tx = 0;
    double rx = 0;
    if (s.MediaState != NdisMediaStateConnected) {
        // The baselines stay from the last connected sample.
        EdtTx->SetText("0");
        EdtRx->SetText("0");
    } else {
        // The counters are running totals, so without a baseline the first difference would count
        // earlier traffic as if it had just been sent. This sample only records the totals and its
        // rate stays 0.
        if (FirstSample) {
            FirstSample = false;
        } else {
            tx = CalcRate(elapsed, s.TxBytes, TxBase);
            EdtTx->SetText(AnsiString::Fmt("%.0f", tx));
            rx = CalcRate(elapsed, s.RxBytes, RxBase);
            EdtRx->SetText(AnsiString::Fmt("%.0f", rx));
        }
        // Updated after the rates are worked out, because CalcRate needs the previous totals.
        TxBase = s.TxBytes;
        RxBase = s.RxBytes;
    }
    // Both histories get a sample on each pass, a disconnected one included, which draws as a line
    // along the bottom.
    AddSample(elapsed, TxSamples, tx);
    AddSample(elapsed, RxSamples, rx);
    DrawSamples(TxBmp.get(), TxSamples);
    DrawSamples(RxBmp.get(), RxSamples);
    PBoxTx->Invalidate();
    PBoxRx->Invalidate();
}

double TFormChart::CalcRate(DWORD elapsed, std::uint64_t newBytes, std::uint64_t oldBytes) {
    return KbpsBetween(elapsed, newBytes, oldBytes);
}

int TFormChart::RateHeight(double rate) const {
    const int quarter = GridBmp->Height() / 4;
    // With a quarter of 18, 1000 Kbps gives 3 * 18 = 54. 50000 Kbps gives 84 and is cut to 72, and
    // 0.5 Kbps gives -5 and is raised to 1. A rate of 0 is handled apart because it has no
    // logarithm.
    const int height = rate > 0 ? static_cast<int>(std::log10(rate) * quarter) : 1;
    // Rates below 1 Kbps have a negative logarithm: they sit on the bottom
    // edge with 0, not below the graph.
    return std::clamp(height, 1, GridBmp->Height());
}

void TFormChart::AddSample(DWORD elapsed, TChartSamples& list, double rate) {
    if (elapsed == 0)
        return;
    const int height = RateHeight(rate);
    // One point per pixel column is enough to fill the graph. At a width of 186 the list grows to
    // 187 entries and then loses its oldest for each new one.
    if (static_cast<int>(list.size()) > GridBmp->Width())
        list.pop_front();
    list.push_back({static_cast<std::int32_t>(elapsed / 1000), height});
}

std::vector<TPoint> TFormChart::SamplePoints(const TChartSamples& list) const {
    std::vector<TPoint> points;
    int x = GridBmp->Width() - 1;
    const int bottom = GridBmp->Height();
    for (auto sample = list.rbegin(); sample != list.rend(); ++sample) {
        // Canvas rows count downwards, so the height is taken from the bottom: on a graph 72 high,
        // 54 lands on row 18 and the minimum of 1 on row 71.
        points.push_back({x, bottom - sample->Height});
        // Tested after the point is added, so one point may lie left of the graph and the curve
        // runs right up to its edge.
        if (x < 0)
            break;
        // Each second is two pixels; the gap is the time of the newer sample.
        x -= 2 * sample->Seconds;
    }
    return points;
}

void TFormChart::DrawSamples(TBitmap* bitmap, const TChartSamples& list) {
    if (list.empty())
        return;
    const std::vector<TPoint> points = SamplePoints(list);
    // Starting from the empty grid removes the previous curve, which has moved left since.
    bitmap->Assign(GridBmp.get());
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Polyline(points);
    bitmap->FlushCanvas();
}

void TFormChart::DrawGrid(TBitmap* bitmap) {
    const int quarter = bitmap->Height() / 4;
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(kGridColor);
    canvas->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
    canvas->Pen()->SetColor(kGridLineColor);
    canvas->Pen()->SetStyle(psDot);
    // For a height of 72 the lines lie on rows 18, 36 and 54, the heights RateHeight gives to
    // 1000, 100 and 10 Kbps.
    for (int k = 1; k <= 3; ++k) {
        canvas->MoveTo(0, k * quarter);
        canvas->LineTo(bitmap->Width(), k * quarter);
    }
    bitmap->FlushCanvas();
}

void TFormChart::PaintChart(TPaintBox* box, TBitmap* bitmap) {
    TCanvas* canvas = box->Canvas();
    const int w = box->Width();
    const int h = box->Height();
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(kFrameOuter);
    canvas->MoveTo(0, h - 1);
    canvas->LineTo(0, 0);
    canvas->LineTo(w - 1, 0);
    canvas->Pen()->SetColor(clWhite);
    canvas->LineTo(w - 1, h - 1);
    // LineTo leaves out its end point, so the line aims at -1 to include column 0. The inner ring
    // below ends at 0 for the same reason.
    canvas->LineTo(-1, h - 1);
    canvas->Pen()->SetColor(kFrameInner);
    canvas->MoveTo(1, h - 2);
    canvas->LineTo(1, 1);
    canvas->LineTo(w - 2, 1);
    canvas->Pen()->SetColor(kFrameInnerLight);
    canvas->LineTo(w - 2, h - 2);
    canvas->LineTo(0, h - 2);
    // Centring a bitmap four pixels smaller than the box puts it at 2,2, just inside both rings.
    canvas->Draw((w - bitmap->Width()) / 2, (h - bitmap->Height()) / 2, bitmap);
}

void TFormChart::PBoxTxPaint(TObject*) {
    PaintChart(PBoxTx, TxBmp.get());
}

void TFormChart::PBoxRxPaint(TObject*) {
    PaintChart(PBoxRx, RxBmp.get());
}
