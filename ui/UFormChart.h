#pragma once
// The data-rate chart window: the adapter's current transmit and receive
// rates in Kbps, each as a number and as a scrolling history on a
// logarithmic scale (one decade per quarter of the graph's height). It is
// shown modally from the link information page, which passes on to it every
// adapter notice it receives; each status notice is one sample.

#include "controls/EllipsisLabel.h"
#include "controls/TrifaceBtn.h"
#include "ui/UFormBase.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CNICAdapter;

// One point of a history: the whole seconds since the previous sample and
// the height in pixels above the graph's bottom edge.
struct ChartSample {
    std::int32_t Seconds;
    std::int32_t Height;
};
static_assert(sizeof(ChartSample) == 8);

using TChartSamples = std::deque<ChartSample>;

class TFormChart : public TFormBase {
public:
    // Builds the window and runs FormCreate.
    explicit TFormChart(TComponent* AOwner);
    ~TFormChart() override;

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbDataRate = nullptr;
    TEllipsisLabel* LbTx = nullptr;
    TEdit* EdtTx = nullptr;
    TEllipsisLabel* LbTxKbps = nullptr;
    TEllipsisLabel* LbRx = nullptr;
    TEdit* EdtRx = nullptr;
    TEllipsisLabel* LbRxKbps = nullptr;
    TPaintBox* PBoxTx = nullptr;
    TPaintBox* PBoxRx = nullptr;
    TEllipsisLabel* Lb0 = nullptr;
    TEllipsisLabel* Lb10 = nullptr;
    TEllipsisLabel* Lb100 = nullptr;
    TEllipsisLabel* Lb1000 = nullptr;
    TEllipsisLabel* Lb10000 = nullptr;
    TTrifaceBtn* BtnClose = nullptr;

    // The engine sampled; null when detached.
    CNICAdapter* Adapter = nullptr;
    // Set until the first connected sample after a reset took the baselines.
    bool FirstSample = true;
    std::uint64_t RxBase = 0;
    std::uint64_t TxBase = 0;
    // GetTickCount of the previous sample; 0 after a reset.
    std::uint32_t SampleTick = 0;
    // The empty graph, and each history as last drawn.
    std::unique_ptr<TBitmap> GridBmp;
    std::unique_ptr<TBitmap> TxBmp;
    std::unique_ptr<TBitmap> RxBmp;
    // Histories, oldest first.
    TChartSamples TxSamples;
    TChartSamples RxSamples;

    // Texts, skin, layout, the graphs; then Reset.
    void FormCreate(TObject* Sender);
    // Centres the window on owner while that is showing (else on the
    // screen), samples adapter and shows the window modally; returns the
    // modal result.
    int ShowCentered(TCustomForm* owner, CNICAdapter* adapter);
    // The link information page hands on its own calls.
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode);
    void AdapterNotify(CNICAdapter* adapter, int code, int param);
    // Dragging the background with the left button moves the window.
    void ImgBGMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PBoxTxPaint(TObject* Sender);
    void PBoxRxPaint(TObject* Sender);

    // Numbers back to 0, histories emptied, graphs back to the grid.
    void Reset();
    // One status notice.
    void Sample();
    static double CalcRate(DWORD elapsed, std::uint64_t newBytes, std::uint64_t oldBytes);
    // Appends a sample of rate (none for an elapsed time of 0), dropping the
    // oldest when the history is longer than the graph is wide.
    void AddSample(DWORD elapsed, TChartSamples& list, double rate);
    // The height of a rate: a quarter of the graph per decade, kept within
    // 1 .. the graph's height.
    int RateHeight(double rate) const;
    // The points of a history on the graph, newest (right edge) first.
    std::vector<TPoint> SamplePoints(const TChartSamples& list) const;
    void DrawSamples(TBitmap* bitmap, const TChartSamples& list);
    static void DrawGrid(TBitmap* bitmap);
    // The sunken frame and the graph, on the paint box while it paints.
    static void PaintChart(TPaintBox* box, TBitmap* bitmap);

private:
    TEllipsisLabel* AddLabel(const char* name, int left, int top, int width, int height,
                             const char* caption);
    TEdit* AddRateEdit(const char* name, int left);
    TPaintBox* AddGraph(const char* name, int left);
    // Edit and unit follow the caption's fitted width.
    void PlaceRate(TEllipsisLabel* caption, TEdit* edit, TEllipsisLabel* unit);
};

// The chart window while it exists; null otherwise.
extern TFormChart* FormChart;
