#pragma once
// The data-rate chart window: the transmit and receive rates, each as a
// number and a scrolling history. For now an empty window with its
// background.

#include "ui/UFormBase.h"

class CNICAdapter;

class TFormChart : public TFormBase {
public:
    explicit TFormChart(TComponent* AOwner);

    TImage* ImgBG = nullptr;
    // The engine sampled; null when detached.
    CNICAdapter* Adapter = nullptr;
};

// The chart window while it exists; null otherwise.
extern TFormChart* FormChart;
