// The form framework: position and visibility overrides, label texts and
// widths, mark pictures, and the stack of shown modal forms.

#include "UiTestSupport.h"

#include "ui/UFormBase.h"
#include "vcl/Graphics.h"

#include <QImage>
#include <QTimer>

#include <vector>

namespace {

using FormBase = uitest::IniFixture;
using uitest::Make;

} // namespace

// The value reads as left, top, width and height, and what is not given keeps the design value. An
// item that is no number is dropped and does not hold its place: "x,20" moves the left edge to 20
// and leaves the top at 8. A fifth number is ignored. One number out of range refuses the whole
// value, so "10,20,40000,4" does not even move the label, while -100 and 32000 still pass as a
// position.
TEST_F(FormBase, PositionOverrides) {
    struct Case {
        const char* value; // null: no key
        TRect bounds;
    } cases[] = {
        {"10,400", Bounds(10, 400, 75, 25)},
        {"x,20", Bounds(20, 8, 75, 25)},
        {"1,2,3,4,5", Bounds(1, 2, 3, 4)},
        {" 7 , 9 ", Bounds(7, 9, 75, 25)},
        {"   ", Bounds(5, 8, 75, 25)},
        {"a,b", Bounds(5, 8, 75, 25)},
        {nullptr, Bounds(5, 8, 75, 25)},
        // Beyond any screen: refused whole, the design position stays.
        {"2147483647,2147483647,2147483647,2147483647", Bounds(5, 8, 75, 25)},
        {"-2147483648,0", Bounds(5, 8, 75, 25)},
        {"10,20,-5,4", Bounds(5, 8, 75, 25)},
        {"10,20,40000,4", Bounds(5, 8, 75, 25)},
        {"-100,32000,500,30", Bounds(-100, 32000, 500, 30)},
    };
    for (const Case& c : cases) {
        WriteSettings(c.value ? std::string("[FormMain_CtrlPos]\nLbStation=") + c.value + "\n"
                              : std::string());
        // A new form and label for each row, so no position carries over from the row before.
        TFormBase form(nullptr);
        auto* label = Make<TLabel>(&form, &form, "LbStation");
        // With automatic sizing on, the label could change the 75 by 25 that the rows compare
        // with.
        label->SetAutoSize(false);
        label->SetBounds(5, 8, 75, 25);
        form.LoadCtrlPos(label, "FormMain_CtrlPos");
        EXPECT_EQ(label->BoundsRect(), c.bounds) << (c.value ? c.value : "(none)");
    }
}

// A section is named by the path of component names from the form down, joined by underscores,
// with _CtrlPos or _Visible at the end.
TEST_F(FormBase, ControlStateOfNestedFramesAndVisibility) {
    WriteSettings("[FormMain_CtrlPos]\n"
                  "BtnSoftAP=40,50\n"
                  "[FormMain_Visible]\n"
                  "BtnSoftAP=1\n"
                  "LbGone=0\n"
                  "[FormMain_FrameProfile1_FrameProfSet1_FrameWEP1_CtrlPos]\n"
                  "LbKey=11,12\n"
                  "[FormMain_FrameProfile1_FrameProfSet1_FrameWEP1_Visible]\n"
                  "LbKey=0\n");
    TFormBase form(nullptr);
    // The name is passed to LoadCtrlState below as the start of each section name, so it must
    // match the settings above.
    form.SetName("FormMain");
    auto* soft = Make<TButton>(&form, &form, "BtnSoftAP");
    // Hidden first, so that only the key BtnSoftAP=1 can make it visible.
    soft->SetVisible(false);
    auto* gone = Make<TLabel>(&form, &form, "LbGone");
    auto* stays = Make<TLabel>(&form, &form, "LbStays");
    // Has no key in either section, so it must stay hidden: a missing key is not read as 0 or 1.
    stays->SetVisible(false);
    auto* profile = Make<TFrame>(&form, &form, "FrameProfile1");
    auto* host = Make<TFrame>(profile, profile, "FrameProfSet1");
    auto* wep = Make<TFrame>(host, host, "FrameWEP1");
    auto* key = Make<TLabel>(wep, wep, "LbKey");
    // A control of the same name on the form itself is not touched by the
    // nested section.
    auto* keyOnForm = Make<TLabel>(&form, &form, "LbKey");
    keyOnForm->SetBounds(1, 1, 30, 13);

    // One call on the form has to reach LbKey three frames down.
    form.LoadCtrlState(&form, form.Name());
    EXPECT_TRUE(soft->Visible());
    EXPECT_EQ(soft->Left(), 40);
    EXPECT_EQ(soft->Top(), 50);
    EXPECT_FALSE(gone->Visible());
    EXPECT_FALSE(stays->Visible());
    EXPECT_EQ(key->Left(), 11);
    EXPECT_EQ(key->Top(), 12);
    EXPECT_FALSE(key->Visible());
    EXPECT_EQ(keyOnForm->BoundsRect(), Bounds(1, 1, 30, 13));
    EXPECT_TRUE(keyOnForm->Visible());
    EXPECT_TRUE(profile->Visible());
}

// Only labels take texts. BtnOK has a key in the section but keeps "OK", and LbCopyright, a label
// without a key, keeps its caption.
TEST_F(FormBase, LabelTextsAndFittedWidth) {
    WriteStrings("[FormAbout]\nLbVersion=Version 2.1\nBtnOK=Close\n");
    TFormBase form(nullptr);
    auto* version = Make<TLabel>(&form, &form, "LbVersion");
    version->SetCaption("Version");
    auto* missing = Make<TLabel>(&form, &form, "LbCopyright");
    missing->SetCaption("(c)");
    auto* button = Make<TButton>(&form, &form, "BtnOK");
    button->SetCaption("OK");
    form.LoadLabelTexts("FormAbout");
    EXPECT_EQ(version->Caption(), "Version 2.1");
    EXPECT_EQ(missing->Caption(), "(c)");
    EXPECT_EQ(button->Caption(), "OK");

    version->SetAutoSize(false);
    version->SetBounds(10, 10, 300, 13);
    // The canvas must measure with the label's own font, or the expected width would be that of
    // another font.
    version->Canvas()->SetFont(*version->Font());
    const int text = version->Canvas()->TextWidth("Version 2.1");
    // The fitted width is the text plus 6 pixels, both returned and set on the label, which was
    // 300 wide.
    EXPECT_EQ(form.FitLabelWidth(version), text + 6);
    EXPECT_EQ(version->Width(), text + 6);
}

TEST_F(FormBase, MarkImageBesideAControl) {
    TFormBase form(nullptr);
    auto* label = Make<TLabel>(&form, &form, "LbSSID");
    label->SetAutoSize(false);
    label->SetBounds(40, 20, 60, 13);
    TImage source(nullptr);
    TBitmap mark;
    mark.SetSize(6, 9);
    source.Picture()->SetGraphic(&mark);

    const int before = form.ComponentCount();
    // A missing control or source gives null and must not leave a half-made component on the form,
    // hence the count before and after.
    EXPECT_EQ(form.AddMarkImage(nullptr, &source), nullptr);
    EXPECT_EQ(form.AddMarkImage(label, nullptr), nullptr);
    EXPECT_EQ(form.ComponentCount(), before);

    TImage* image = form.AddMarkImage(label, &source);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Owner(), &form);
    EXPECT_EQ(image->Parent(), &form);
    // The mark starts 12 to the left of the label, at 28. Its top of 22 centres it on the label:
    // 20 + (13 - 9) / 2.
    EXPECT_EQ(image->BoundsRect(), Bounds(40 - 12, 22, 6, 9));
    EXPECT_TRUE(image->Visible());
    // The image holds its own copy of the picture.
    source.Picture()->SetGraphic(nullptr);
    EXPECT_EQ(image->Picture()->Width(), 6);
}

namespace {

// Runs call once the modal loop that is about to start is running.
void Later(std::function<void()> call) {
    QTimer::singleShot(0, [call = std::move(call)] { call(); });
}

} // namespace

// ShowModal returns only once a result is set, so each step is queued before the loop that will
// run it. The outer loop notes outer, then opens inner, whose loop notes inner and ends. Control
// comes back inside the outer step, which notes outer again and ends that loop too. After it the
// stack is empty, which gives the final null.
TEST_F(FormBase, NestedModalFormsAndTheTopForm) {
    TFormBase outer(nullptr), inner(nullptr);
    outer.SetBounds(0, 0, 100, 80);
    inner.SetBounds(0, 0, 60, 40);
    std::vector<TFormBase*> seen;
    Later([&] {
        seen.push_back(GetTopModalForm());
        Later([&] {
            seen.push_back(GetTopModalForm());
            inner.SetModalResult(mrOk);
        });
        EXPECT_EQ(inner.ShowModal(), mrOk);
        seen.push_back(GetTopModalForm());
        outer.SetModalResult(mrCancel);
    });
    EXPECT_EQ(outer.ShowModal(), mrCancel);
    seen.push_back(GetTopModalForm());
    EXPECT_EQ(seen, (std::vector<TFormBase*>{&outer, &inner, &outer, nullptr}));
}

// The failed form must not stay on the stack, or later calls would take it for the top form.
TEST_F(FormBase, AModalLoopThatRaisesLeavesTheStack) {
    TFormBase outer(nullptr), shown(nullptr);
    outer.SetBounds(0, 0, 100, 80);
    shown.SetBounds(0, 0, 60, 40);
    shown.Show();
    bool raised = false;
    TFormBase* topAfter = nullptr;
    Later([&] {
        // A form already shown cannot be made modal: the loop raises.
        try {
            shown.ShowModal();
        } catch (const EInvalidOperation&) {
            raised = true;
        }
        // Read while the outer loop still runs, so the right answer is outer and not null.
        topAfter = GetTopModalForm();
        // Needed on this path too, since the outer ShowModal below would otherwise not return.
        outer.SetModalResult(mrOk);
    });
    outer.ShowModal();
    EXPECT_TRUE(raised);
    EXPECT_EQ(topAfter, &outer);
    EXPECT_EQ(GetTopModalForm(), nullptr);
    shown.Hide();
}
