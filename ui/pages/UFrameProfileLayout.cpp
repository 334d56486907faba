// TFrameProfile: controls, skin and layout.

#include "ui/UFormRes.h"
#include "ui/pages/UFrameProfile.h"

namespace {

// Right edge shared by the value labels: CreateControls derives their widths from it, and InitPage
// aligns each pair to it again once the texts are loaded.
constexpr int kValueRightEdge = 577;
constexpr int kButtonsRightEdge = 317;
constexpr int kButtonGap = 8;

} // namespace

// Only builds the controls. Texts, pictures, final button positions and the panel's message hook
// wait for InitPage.
TFrameProfile::TFrameProfile(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, 595, 317);
    CreateControls();
}

// The wizard and PlProfile are siblings with the same bounds, so just one of them should be
// visible at a time; the page starts with the wizard hidden.
void TFrameProfile::CreateControls() {
    FrameProfSet1 = new TFrameProfSet(this);
    FrameProfSet1->SetName("FrameProfSet1");
    FrameProfSet1->SetParent(this);
    FrameProfSet1->SetBounds(0, 0, 595, 317);
    FrameProfSet1->SetVisible(false);

    PlProfile = new TPaintPanel(this);
    PlProfile->SetName("PlProfile");
    PlProfile->SetParent(this);
    PlProfile->SetBounds(0, 0, 595, 317);
    PlProfile->SetBevelOuter(bvNone);
    PlProfile->OnPaint = [](TObject*) {};
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(PlProfile);
    ImgBG->SetBounds(0, 0, 595, 317);

    // Puts a label on PlProfile instead of on the frame, so that it is shown and hidden together
    // with the panel.
    auto onPanel = [this](TEllipsisLabel* label) {
        label->SetParent(PlProfile);
        return label;
    };
    LbList = onPanel(MakePageTitle(this, "LbList", 33, 44, 289, 16, "Profile List", clWhite));
    LbInfo =
        onPanel(MakePageTitle(this, "LbInfo", 366, 44, 123, 16, "Profile Info", kRightTitleColor));
    // The table holds the addresses of the label fields, so the loop below can store each new
    // label in its member.
    const struct {
        TEllipsisLabel** caption;
        const char* captionName;
        TEllipsisLabel** value;
        const char* valueName;
        int top, captionWidth;
        const char* text;
    } pairs[] = {
        {&LbNetType, "LbNetType", &LblNetType, "LblNetType", 77, 89, "Network Type:"},
        {&LbWlMode, "LbWlMode", &LblWlMode, "LblWlMode", 98, 89, "Network Mode:"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 119, 56, "Channel:"},
        {&LbSecurity, "LbSecurity", &LblSecurity, "LblSecurity", 140, 58, "Security:"},
        {&LbTxRate, "LbTxRate", &LblTxRate, "LblTxRate", 161, 89, "Transfer Rate:"},
    };
    for (const auto& pair : pairs) {
        *pair.caption = onPanel(MakePageLabel(this, pair.captionName, 361, pair.top,
                                              pair.captionWidth, 13, pair.text, true));
        // The value starts one pixel after its caption and fills the rest up to the right edge.
        // "Channel:" gives 361 + 56 + 1 = 418 and a width of 577 - 418 = 159.
        const int valueLeft = 361 + pair.captionWidth + 1;
        *pair.value = onPanel(MakePageLabel(this, pair.valueName, valueLeft, pair.top,
                                            kValueRightEdge - valueLeft, 13, "", false));
    }
    CreateList();

    const struct {
        TQVBitmapBtn** button;
        const char* name;
        int width;
        TNotifyEvent handler;
    } buttons[] = {
        {&BtnActivate, "BtnActivate", 68, [this](TObject* s) { BtnActivateClick(s); }},
        {&BtnAdd, "BtnAdd", 58, [this](TObject* s) { BtnAddClick(s); }},
        {&BtnDelete, "BtnDelete", 58, [this](TObject* s) { BtnDeleteClick(s); }},
        {&BtnEdit, "BtnEdit", 58, [this](TObject* s) { BtnEditClick(s); }},
    };
    // Left is 0 here for every button; InitPage sets the real positions from the button widths.
    for (const auto& b : buttons) {
        *b.button = MakePageButton(this, b.name, 0, 247, b.width, 21);
        (*b.button)->SetParent(PlProfile);
        (*b.button)->OnClick = b.handler;
    }
}

void TFrameProfile::CreateList() {
    LvProf = new TSortLv(this);
    LvProf->SetName("LvProf");
    LvProf->SetParent(PlProfile);
    LvProf->SetBounds(31, 72, 287, 160);
    LvProf->SetViewStyle(vsReport);
    LvProf->SetRowSelect(true);
    LvProf->SetReadOnly(true);
    LvProf->SetGridLines(true);
    LvProf->SetHideSelection(false);
    const std::pair<const char*, int> columns[] = {{"", 46}, {"Profile Name", 130}, {"SSID", 91}};
    for (const auto& [caption, width] : columns) {
        TListColumn* column = LvProf->Columns()->Add();
        column->SetCaption(caption);
        column->SetWidth(width);
        if (column->Index() > 0)
            column->SetAlignment(taCenter);
    }
    // Column 1 is the profile name, the initial sort order.
    LvProf->SetSortColumn(1);
    LvProf->SetSkipSort1(0);
    // A double click calls the handler directly and not through the button, so the enabled state
    // of BtnActivate does not hold it back.
    LvProf->OnDblClick = [this](TObject* s) { BtnActivateClick(s); };
    LvProf->OnSelectItem = [this](TObject* s, TListItem* i, bool on) {
        LvProfSelectItem(s, i, on);
    };
    LvProf->OnColumnClick = [this](TObject* s, TListColumn* c) { LvProfColumnClick(s, c); };
    LvProf->OnCompare = [this](TObject* s, TListItem* a, TListItem* b, int d, int& r) {
        LvProfCompare(s, a, b, d, r);
    };
    LvProf->OnCustomDrawItem = [this](TCustomListView* s, TListItem* i, TCustomDrawState st,
                                      bool& draw) { LvProfCustomDrawItem(s, i, st, draw); };
}

// Must run once before each DonePage. A second run would save the page's own hook as the panel's
// procedure, and PlProfileWndProc would then call itself without end.
void TFrameProfile::InitPage() {
    panelWndProc_ = PlProfile->WindowProc;
    PlProfile->WindowProc = [this](TMessage& message) { PlProfileWndProc(message); };
    FrameProfSet1->InitPage();
    LoadTexts("FrameProfile");
    // Without the shared resources the page keeps its plain look, but the alignment and reset
    // below still run.
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrProfile->Picture());
        SetPageButtonFaces(BtnEdit, FormRes->ImgBtnEdit, FormRes->ImgBtnEditOn);
        SetPageButtonFaces(BtnDelete, FormRes->ImgBtnDelete, FormRes->ImgBtnDeleteOn);
        SetPageButtonFaces(BtnAdd, FormRes->ImgBtnAdd, FormRes->ImgBtnAddOn);
        SetPageButtonFaces(BtnActivate, FormRes->ImgBtnAct, FormRes->ImgBtnActOn);
        LvProf->SetSmallImages(FormRes->ImgsType);
    }
    // Comes after LoadTexts, so the pairs are aligned with their final captions.
    for (auto [caption, value] :
         {std::pair{LbNetType, LblNetType}, std::pair{LbWlMode, LblWlMode},
          std::pair{LbChannel, LblChannel}, std::pair{LbSecurity, LblSecurity},
          std::pair{LbTxRate, LblTxRate}})
        AlignLabelPair(caption, value, kValueRightEdge);
    // Packs the buttons from right to left, so the array names the rightmost first. With the
    // widths set at creation, Edit lands at 317 - 58 = 259, Delete at 193, Add at 127 and Activate
    // at 51.
    int right = kButtonsRightEdge;
    for (TQVBitmapBtn* button : {BtnEdit, BtnDelete, BtnAdd, BtnActivate}) {
        button->SetLeft(right - button->Width());
        right = button->Left() - kButtonGap;
    }
    ResetPage();
    TPropertyPageFrame::InitPage();
}

// Undoes InitPage: the embedded wizard is closed first, then the panel gets its own procedure
// back, and the rows are cleared before the base class finishes.
void TFrameProfile::DonePage() {
    FrameProfSet1->DonePage();
    // Empty if InitPage never ran; the panel then still has its own procedure.
    if (panelWndProc_)
        PlProfile->WindowProc = panelWndProc_;
    ClearList();
    TPropertyPageFrame::DonePage();
}

void TFrameProfile::PlProfileWndProc(TMessage& message) {
    // The panel is covered by the background picture: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        // A nonzero result tells the system that the background is already erased, which avoids
        // flicker before the picture is drawn.
        message.Result = 1;
        return;
    }
    // Everything else must reach the saved procedure, or the panel would stop painting and
    // handling input.
    if (panelWndProc_)
        panelWndProc_(message);
}

// The frame needs no erasing either, as the panel and the wizard are each created at its full 595
// by 317 size.
void TFrameProfile::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}
