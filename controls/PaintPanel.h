#pragma once
// A panel whose OnPaint event, when set, does all of its painting.

#include "vcl/ExtCtrls.h"

class TPaintPanel : public TPanel {
public:
    explicit TPaintPanel(TComponent* AOwner) : TPanel(AOwner) {}

    TNotifyEvent OnPaint;

protected:
    using TPanel::Paint;
    void Paint() override;
};
