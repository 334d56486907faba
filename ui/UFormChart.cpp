#include "ui/UFormChart.h"

#include "ui/UFormRes.h"

TFormChart* FormChart = nullptr;

TFormChart::TFormChart(TComponent* AOwner) : TFormBase(AOwner) {
    SetName("FormChart");
    SetBorderWidth(1);
    SetClientSize(540, 317);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, 540, 317);
    if (FormRes && FormRes->ImgChartBG)
        ImgBG->SetPicture(FormRes->ImgChartBG->Picture());
}
