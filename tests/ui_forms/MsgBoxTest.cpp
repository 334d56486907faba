// The message box: layout by type, texts and line breaks, size limits,
// centring, results, and the box closed from the stack of modal forms.

#include "FormsTestSupport.h"

#include "core/ModalFormList.h"
#include "core/Udefine.h"
#include "ui/UFormRes.h"
#include "ui/UiHooks.h"
#include "vcl/IniFiles.h"

#include <QTimer>
#include <QWidget>

#include <string>

using formstest::SkinFixture;

namespace {

// What a box looked like when it was answered.
struct Seen {
    TSize client;
    TRect label, ok, cancel;
    bool icon = false, cancelShown = false;
    int iconTop = 0;
    std::string caption, okCaption, cancelCaption, text;
    // The results the two buttons carry, not the one the box ended with.
    int okResult = 0, cancelResult = 0;
};

// Installs a hook that gets each box in place of a user: Ask copies what the box shows into seen,
// presses a button and returns the result. The tests then check the copy, since the box itself is
// not kept.
class MsgBoxTest : public SkinFixture {
protected:
    // Shows text through GlobalVar.ShowMsgBox, noting the box and pressing
    // the button chosen.
    int Ask(const AnsiString& text, int type, bool pressCancel = false, TControl* owner = nullptr) {
        InstallUiHooks([this, pressCancel](TFormMsgBox& box) {
            seen = {};
            seen.client = {box.ClientWidth(), box.ClientHeight()};
            seen.label = box.LbMsg->BoundsRect();
            seen.ok = box.BtnOk->BoundsRect();
            seen.cancel = box.BtnCancel->BoundsRect();
            // A visible image control is not enough: it must also hold a graphic with something in
            // it. The order matters, as Graphic() may be null and is tested before Empty() is
            // called on it.
            seen.icon = box.ImgIcon->Visible() && box.ImgIcon->Picture()->Graphic() &&
                        !box.ImgIcon->Picture()->Graphic()->Empty();
            seen.iconTop = box.ImgIcon->Top();
            seen.cancelShown = box.BtnCancel->Visible();
            seen.caption = box.Caption().str();
            seen.okCaption = box.BtnOk->Caption().str();
            seen.cancelCaption = box.BtnCancel->Caption().str();
            seen.text = box.LbMsg->Caption().str();
            seen.okResult = box.BtnOk->ModalResult();
            seen.cancelResult = box.BtnCancel->ModalResult();
            boxLeft = box.Left();
            boxTop = box.Top();
            boxSize = {box.Width(), box.Height()};
            (pressCancel ? box.BtnCancel : box.BtnOk)->Click();
            // Click passes the button's ModalResult to the box, so this is the result of the
            // button pressed: with type 0x41, 1 for OK and 2 for Cancel.
            return box.ModalResult();
        });
        return GlobalVar.ShowMsgBox(owner, text, type);
    }

    // Holds the last box only. A test that compares two boxes must copy it before asking again.
    Seen seen;
    // Position and outer size on the screen, used to check the centring; the rectangles in seen
    // are relative to the box.
    int boxLeft = 0, boxTop = 0;
    TSize boxSize;
};

} // namespace

TEST_F(MsgBoxTest, LayoutByType) {
    CreateSkin();
    // Only the Yes and No captions are given here, so the cases with Ok and Cancel also show that
    // a missing entry keeps the built-in caption.
    WriteStrings("[BtnCaption]\nBtnYes=Sure\nBtnNo=Never\n");
    // A short text keeps the smallest label: 160 x 33 at (58, 16).
    struct Case {
        // The low hex digit selects the buttons and the next one the icon: 0x24 is Yes and No (4)
        // with the icon of 0x20.
        int type;
        bool icon;
        bool twoButtons;
        const char* ok;
        const char* cancel;
        // IDOK is 1, IDCANCEL 2, IDYES 6 and IDNO 7. The 0 of the one-button cases is a filler
        // that is not compared.
        int okResult, cancelResult;
    } cases[] = {
        {0x30, true, false, "Ok", "", 1, 0},       {0x41, true, true, "Ok", "Cancel", 1, 2},
        {0x24, true, true, "Sure", "Never", 6, 7}, {0x00, false, false, "Ok", "", 1, 0},
        {0x13, true, false, "Ok", "", 1, 0},       // unknown button bits: OK alone
        {0x51, false, true, "Ok", "Cancel", 1, 2}, // unknown icon bits: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Ask("Short.", c.type), c.okResult);
        EXPECT_EQ(seen.caption, "Torvane Message");
        EXPECT_EQ(seen.label, Bounds(58, 16, 160, 33));
        // Width: 58 left of the label, 160 for it and 16 to its right, 234 in all. Height: the
        // label ends at 16 + 33 = 49, the buttons start 8 lower at 57, are 24 high and leave 16
        // below, 97 in all.
        EXPECT_EQ(seen.client, (TSize{58 + 160 + 16, 57 + 24 + 16}));
        EXPECT_EQ(seen.icon, c.icon);
        // Integer division rounds toward zero, so (33 - 34) / 2 is 0 and the icon stays at 16,
        // level with the label, and does not move up to 15.
        EXPECT_EQ(seen.iconTop, 16 + (33 - 34) / 2);
        EXPECT_EQ(seen.okCaption, c.ok);
        EXPECT_EQ(seen.okResult, c.okResult);
        EXPECT_EQ(seen.cancelShown, c.twoButtons);
        if (c.twoButtons) {
            // 117 is the middle of the 234 wide box. Each button keeps 16 from it: the left one
            // covers 26 to 101, the right one starts at 133.
            EXPECT_EQ(seen.ok, Bounds(117 - 75 - 16, 57, 75, 24));
            EXPECT_EQ(seen.cancel, Bounds(117 + 16, 57, 75, 24));
            EXPECT_EQ(seen.cancelCaption, c.cancel);
            EXPECT_EQ(seen.cancelResult, c.cancelResult);
            // Asks a second time to press the other button. This overwrites seen, so the checks of
            // the first box have to come before it.
            EXPECT_EQ(Ask("Short.", c.type, true), c.cancelResult);
        } else {
            // A single button is centred: (234 - 75) / 2 is 79, rounded down.
            EXPECT_EQ(seen.ok, Bounds((234 - 75) / 2, 57, 75, 24));
        }
    }
}

// With no string file object at all the box must still open, using the built-in captions.
TEST_F(MsgBoxTest, CaptionsWithoutStringFile) {
    GlobalVar.StrIni.reset();
    Ask("Short.", 0x24);
    EXPECT_EQ(seen.okCaption, "Yes");
    EXPECT_EQ(seen.cancelCaption, "No");
    Ask("Short.", 0x41);
    EXPECT_EQ(seen.okCaption, "Ok");
    EXPECT_EQ(seen.cancelCaption, "Cancel");
}

TEST_F(MsgBoxTest, BackslashNAndLineFeedGiveTheSameLines) {
    CreateSkin();
    // In these literals \\n puts a backslash and an n into the file, while \n ends the line of the
    // ini file. The entry thus stays on one line and is broken only when shown.
    WriteStrings("[Wizard]\nErrKey=The key is too short.\\nIt needs 10 digits.\n"
                 "ErrLong=First.\\nSecond.\\nThird.\n");
    Ask(GlobalVar.TextRead("Wizard", "ErrKey", ""), 0x30);
    EXPECT_EQ(seen.text, "The key is too short.\nIt needs 10 digits.");
    // A copy, because the next Ask replaces seen.
    const Seen fromFile = seen;
    Ask("The key is too short.\nIt needs 10 digits.", 0x30);
    EXPECT_EQ(seen.label, fromFile.label);
    EXPECT_TRUE(fromFile.icon);
    EXPECT_FALSE(fromFile.cancelShown);

    // Three lines and one spare line: four line heights, above the minimum.
    Ask(GlobalVar.TextRead("Wizard", "ErrLong", ""), 0x30);
    EXPECT_GT(seen.label.Height(), 33);
    EXPECT_EQ(seen.label.Height() % 4, 0);
    // The buttons and the box follow the label down.
    EXPECT_EQ(seen.ok.top, 16 + seen.label.Height() + 8);
    EXPECT_EQ(seen.client.cy, seen.ok.bottom + 16);
    // Here the label is taller than the icon, which is centred beside it: for a label of 52 the
    // top would be 16 + 9 = 25.
    EXPECT_EQ(seen.iconTop, 16 + (seen.label.Height() - 34) / 2);
}

TEST_F(MsgBoxTest, WidthFollowsTheWidestLineNotTheLongest) {
    // More characters than the other line but fewer pixels in a proportional font, so a width
    // chosen by character count would pick the wrong line.
    const std::string narrow(60, 'i');
    const std::string wide(40, 'W');
    Ask(wide, 0);
    const int wideWidth = seen.label.Width();
    Ask(narrow + "\n" + wide, 0);
    EXPECT_EQ(seen.label.Width(), wideWidth);
    // Guards the comparison above: were both texts narrower than the minimum of 160, the widths
    // would agree whatever line was measured.
    EXPECT_GT(wideWidth, 160);
    EXPECT_EQ(seen.client.cx, 58 + wideWidth + 16);
    // An empty text keeps the smallest box.
    Ask("", 0);
    EXPECT_EQ(seen.label, Bounds(58, 16, 160, 33));
}

TEST_F(MsgBoxTest, LongTextWrapsWithinTheScreen) {
    std::string text;
    // 120 words with spaces, 1210 characters and no line break, so the lines can come from
    // wrapping alone.
    for (int i = 0; i < 120; ++i)
        text += "profile" + std::to_string(i) + " ";
    int wrappedHeight = 0;
    TRect label;
    TSize box;
    // Uses its own hook because the label has to measure the text itself, which works only while
    // the box exists.
    InstallUiHooks([&](TFormMsgBox& shown) {
        label = shown.LbMsg->BoundsRect();
        box = {shown.Width(), shown.Height()};
        TRect wrapped = Rect(0, 0, label.Width(), 0);
        // DT_CALCRECT draws nothing: it keeps the width given and sets the height the text needs
        // when broken at words.
        shown.LbMsg->DoDrawText(wrapped, DT_CALCRECT | DT_WORDBREAK);
        wrappedHeight = wrapped.Height();
        return IDOK;
    });
    GlobalVar.ShowMsgBox(nullptr, text.c_str(), 0x30);
    EXPECT_LE(box.cx, Screen->Width());
    // Compares an edge inside the box with its outer width, so it also relies on the box having no
    // side borders.
    EXPECT_EQ(label.right + 16, box.cx);
    // Every wrapped line fits, with room to spare.
    EXPECT_GT(wrappedHeight, 3 * 11);
    EXPECT_GT(label.Height(), wrappedHeight);
}

TEST_F(MsgBoxTest, CentredOnTheAskingFormWhileItShows) {
    TForm main(nullptr);
    main.SetBounds(100, 80, 600, 400);
    TPanel panel(nullptr);
    // The panel stands for the control that asks. The box must find the form around it and centre
    // on that, not on the panel.
    panel.SetParent(&main);
    main.Show();
    formstest::ProcessEvents();
    Ask("Short.", 0, false, &panel);
    // For a box 234 wide this is 100 + 183 = 283.
    EXPECT_EQ(boxLeft, 100 + (600 - boxSize.cx) / 2);
    EXPECT_EQ(boxTop, 80 + (400 - boxSize.cy) / 2);
    // A hidden form gives no place to centre on, so the same call now falls back to the middle of
    // the screen.
    main.Hide();
    Ask("Short.", 0, false, &panel);
    EXPECT_EQ(boxLeft, (Screen->Width() - boxSize.cx) / 2);
    EXPECT_EQ(boxTop, (Screen->Height() - boxSize.cy) / 2);
}

TEST_F(MsgBoxTest, ShownModallyOnTheStackAndClosedFromIt) {
    CreateSkin();
    // Without an answering function the box runs its own modal loop. ShowMsgBox then blocks, so
    // whatever answers the box must be queued before the call.
    InstallUiHooks();
    bool topWasTheBox = false;
    // The close-forms thread closes the innermost shown form.
    QTimer::singleShot(0, [&] {
        TFormBase* top = GetTopModalForm();
        topWasTheBox = dynamic_cast<TFormMsgBox*>(top) != nullptr;
        if (top)
            top->Close();
    });
    // Closing the box without a button counts as Cancel. The timer's references to locals stay
    // valid because this call returns only after the box has ended.
    EXPECT_EQ(GlobalVar.ShowMsgBox(nullptr, "Remove the profile?", 0x41), IDCANCEL);
    EXPECT_TRUE(topWasTheBox);
    EXPECT_EQ(ModalFormList.Count(), 0);

    QTimer::singleShot(0, [] {
        if (auto* box = dynamic_cast<TFormMsgBox*>(GetTopModalForm()))
            box->BtnOk->Click();
    });
    // The button is named BtnOk but carries IDYES for this type, so pressing it gives Yes.
    EXPECT_EQ(GlobalVar.ShowMsgBox(nullptr, "Hand the adapter over?", 0x24), IDYES);
    EXPECT_EQ(ModalFormList.Count(), 0);
}

TEST_F(MsgBoxTest, ErrorBoxOfAFailedStart) {
    // The answering function is passed in directly, so this box needs no installed hooks, and the
    // skin form is not created in this test.
    ShowSystemErrorBox("Failed to load VantorWL.DLL library file.", [this](TFormMsgBox& box) {
        seen.caption = box.Caption().str();
        seen.icon = box.ImgIcon->Visible();
        seen.cancelShown = box.BtnCancel->Visible();
        return IDOK;
    });
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_TRUE(seen.icon); // built-in icon, no skin form yet
    EXPECT_FALSE(seen.cancelShown);
}

TEST_F(MsgBoxTest, Screenshots) {
    CreateSkin();
    struct Shot {
        const char* name;
        const char* text;
        int type;
    } shots[] = {
        {"msgbox-0x30", "The WEP key must be 10 hexadecimal digits.\\nPlease enter it again.",
         0x30},
        {"msgbox-0x41", "Do you want to remove the profile \"Office & Lab\"?", 0x41},
        {"msgbox-0x24", "Let the system's wireless service manage this adapter?", 0x24},
    };
    for (const Shot& shot : shots) {
        InstallUiHooks([&shot](TFormMsgBox& box) {
            // The hook runs in place of the modal loop, so it must show the box itself for the
            // grab and hide it again before answering.
            box.Show();
            const QImage image = formstest::SaveScreenshot(&box, shot.name);
            // Holds at a device pixel ratio of 1, since the image is measured in device pixels and
            // the box in logical ones.
            EXPECT_EQ(image.width(), box.Width());
            box.Hide();
            return IDOK;
        });
        GlobalVar.ShowMsgBox(nullptr, shot.text, shot.type);
    }
}
