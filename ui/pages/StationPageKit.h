#pragma once
// What the station pages and the wizard's last pages share: their labels and
// skinned buttons as the skin lays them out, list rows that own a record, the
// description of a profile (information panel and wizard summary) and the
// two ways a page reaches the main window.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <memory>
#include <vector>

class CNICAdapter;
struct WLProfile;

constexpr TColor kPageTextColor = 0x4F4F4F;
constexpr TColor kRightTitleColor = 0x818181;
// The row of the network or profile in use.
constexpr TColor kInUseRowColor = 0xF7F5EA;

// A page that paints a full-size skin picture, so it has nothing to erase.
class TSkinnedPage : public TPropertyPageFrame {
public:
    // 595 x 317 with the background image at 0, 0.
    explicit TSkinnedPage(TComponent* AOwner);
    TImage* ImgBG = nullptr;
    void WndProc(TMessage& message) override;
};

// A transparent label of the page in Tahoma 11 px, page text colour, bold or
// regular with an end ellipsis.
TEllipsisLabel* MakePageLabel(TWinControl* page, const char* name, int left, int top, int width,
                              int height, const char* caption, bool bold);
// A section title: Arial 13 px bold in colour.
TEllipsisLabel* MakePageTitle(TWinControl* page, const char* name, int left, int top, int width,
                              int height, const char* caption, TColor colour);
// A shaped skin button without tab stop or focus rectangle.
TQVBitmapBtn* MakePageButton(TWinControl* page, const char* name, int left, int top, int width,
                             int height);
// Faces from skin pictures: normal and pressed the same, hover the "On" one.
void SetPageButtonFaces(TQVBitmapBtn* button, TImage* faces, TImage* facesOn);

// The records behind list rows: each row's Data points at a copy the list
// owns until the row is freed or the list cleared.
template <class Record> class TOwnedRows {
public:
    Record* Adopt(TListItem* item, const Record& value) {
        records_.push_back(std::make_unique<Record>(value));
        item->SetData(records_.back().get());
        return records_.back().get();
    }
    // After its row is gone.
    void Free(const Record* record) {
        std::erase_if(records_, [record](const auto& r) { return r.get() == record; });
    }
    void Clear() { records_.clear(); }
    static Record* Of(const TListItem* item) {
        return item ? static_cast<Record*>(item->Data()) : nullptr;
    }

private:
    std::vector<std::unique_ptr<Record>> records_;
};

// The texts a profile is described with.
struct ProfileDescription {
    AnsiString NetType;
    AnsiString WlMode;
    AnsiString Channel;
    AnsiString Security;
};
// engine may be null (an ad-hoc band then reads Auto).
ProfileDescription DescribeProfile(const WLProfile& profile, CNICAdapter* engine);
// A transmit rate in 500 kbit/s units as text: Auto for 0 and 15.
AnsiString TxRateText(int rate);

// NotifyMsg handled at once by the application's main form; 0 without one.
LRESULT SendToMainForm(int code, int param);
// NotifyMsg queued for the form that holds control.
void PostToParentForm(TControl* control, int code, int param);
// A message of section "Message" shown with the program's message box.
int ShowPageMessage(TControl* owner, const char* key, const char* defaultText, int type);
