// Edits, masked edits and combo boxes as the class library has them.

#include "GuiTestSupport.h"
#include "vcl/WidgetHost.h"

#include "vcl/Mask.h"
#include "vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Sends one key press per UTF-16 unit, with key code 0, so the event's text alone says what was
// typed. sendEvent hands the event straight to the widget, which needs no focus, and the effect is
// in place when the call returns.
void Type(TWinControl* control, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(vcl::detail::WidgetOf(control), &press);
    }
}

// The event carries no text, so this suits keys that act by their code, such as Backspace, Delete
// or the arrows; characters go through Type.
void Key(TWinControl* control, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(vcl::detail::WidgetOf(control), &press);
}

// A form that records the WM_COMMAND notices its controls send.
struct NoticeForm {
    TForm form{nullptr};
    // WParam and LParam of each notice in order of arrival: the high word of the first is the
    // notice code, the second is the control's handle.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    NoticeForm() {
        form.SetBounds(0, 0, 300, 100);
        // The old procedure is copied before it is replaced. Calling form.WindowProc from inside
        // the new one would call itself without end.
        const TWndMethod inherited = form.WindowProc;
        // The lambda keeps a pointer to this object, so a NoticeForm must stay where it was built
        // and not be copied or moved.
        form.WindowProc = [this, inherited](TMessage& m) {
            if (m.Msg == WM_COMMAND)
                commands.emplace_back(m.WParam, m.LParam);
            inherited(m);
        };
    }
};

} // namespace

TEST(GuiInput, MaxLengthLimitsTypingOnlyAndReportsTheRefusal) {
    NoticeForm f;
    auto* edit = new TEdit(&f.form);
    edit->SetParent(&f.form);
    edit->SetMaxLength(5);
    edit->SetText("1234567890");
    EXPECT_EQ(edit->Text(), "1234567890") << "text set by code is never cut";

    edit->SetText("abc");
    // Puts the cursor behind the text without selecting anything, so the typed characters are
    // appended.
    static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit))->end(false);
    // "abc" uses 3 of the 5 places, so "d" and "e" go in while "f" and "g" are refused, which
    // gives the two notices counted below.
    Type(edit, "defg");
    EXPECT_EQ(edit->Text(), "abcde");
    ASSERT_EQ(f.commands.size(), 2u) << "one notice per refused key";
    EXPECT_EQ(HIWORD(static_cast<DWORD>(f.commands[0].first)), EN_MAXTEXT);
    EXPECT_EQ(f.commands[0].second, reinterpret_cast<LPARAM>(edit->Handle()));

    edit->SetText("123456789");
    static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit))->end(false);
    // Nine characters are already over the limit of 5, and so are the eight left afterwards. A
    // check that only looked at the resulting length would block this key.
    Key(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "12345678") << "a long text can still be shortened";
}

TEST(GuiInput, BytesThatAreNoUtf8KeepTheirValueAndCountOneEach) {
    NoticeForm f;
    auto* edit = new TEdit(&f.form);
    edit->SetParent(&f.form);
    // Latin-1 bytes, a cut sequence, an encoded surrogate, and characters
    // of the ranges a conversion could take for escapes.
    for (const char* bytes : {"Caf\xE9 \xFF\xFE\x80", "end\xF0\x9F", "\xED\xA0\x80 \xC0\xAF",
                              "\xEF\x9F\xA9 \xEF\xBF\xBD \xEE\x80\x80", "ok \xC3\xA9"}) {
        // The text passes through the widget's Unicode string and back, and the comparison is made
        // on the raw bytes, so any replacement character or normalising on the way would show up
        // here.
        edit->SetText(bytes);
        EXPECT_EQ(edit->Text().str(), bytes);
    }

    edit->SetMaxLength(4);
    // Neither byte is valid UTF-8, and each counts as one: 4 - 2 leaves room for "a" and "b", and
    // "c" is refused.
    edit->SetText("\xE9\xE9");
    static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit))->end(false);
    Type(edit, "abc");
    // The literal is split because "a" and "b" are hex digits and would otherwise be read as part
    // of the escape \xE9.
    EXPECT_EQ(edit->Text().str(), "\xE9\xE9"
                                  "ab");
}

TEST(GuiInput, APasteOrDropIsCutToWhatFitsFromTheFirstMoment) {
    NoticeForm f;
    auto* edit = new TEdit(&f.form);
    edit->SetParent(&f.form);
    edit->SetMaxLength(5);
    auto* line = static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit));
    // A paste or drop inserts at the cursor, before any key was pressed.
    line->insert("1234567");
    // Checked before the event loop runs: the cut may not wait for a later turn, or handlers could
    // see the overlong text.
    EXPECT_EQ(edit->Text(), "12345");
    guitest::ProcessEvents();
    // One notice stands for the whole insertion, although two characters ("6" and "7") were
    // dropped.
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(f.commands[0].first)), EN_MAXTEXT);
    EXPECT_EQ(f.commands[0].second, reinterpret_cast<LPARAM>(edit->Handle()));

    // Into the middle, over a selection, whole UTF-8 characters only.
    edit->SetText("ab");
    line->setCursorPosition(1);
    // The limit counts UTF-8 bytes. "ab" takes 2 and the first character 2 more, which makes 4;
    // the euro sign needs 3 and would make 7. The cut ends there, so "z" is dropped too, although
    // it alone would fit.
    line->insert("\u00e9\u20acz");
    EXPECT_EQ(edit->Text(), "a\u00e9b");
    // The selected two-byte character is given up by the insertion, so "a" and "b" leave 3 bytes
    // free and "xyz" fits exactly, without a notice.
    line->setSelection(1, 1);
    line->insert("xyz");
    EXPECT_EQ(edit->Text(), "axyzb");
    // Nothing fits: refused, the text stays.
    line->end(false);
    line->insert("q");
    EXPECT_EQ(edit->Text(), "axyzb");
    guitest::ProcessEvents();
    // The three notices come from "1234567", from the insertion cut at the euro sign and from the
    // refused "q".
    EXPECT_EQ(f.commands.size(), 3u);

    // Text set by code is never cut.
    edit->SetText("1234567890");
    EXPECT_EQ(edit->Text(), "1234567890");
}

TEST(GuiInput, KeyPressComesFirstAndCanDropOrChangeTheKey) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> seenBefore;
    edit->OnKeyPress = [&](TObject*, char& key) {
        // Records the text as it stands when the handler runs, which shows that the key has not
        // been applied yet.
        seenBefore.push_back(edit->Text().str());
        if (key == 'x')
            key = 0;
        else if (key == 'a')
            key = 'A';
    };
    Type(edit, "axb");
    EXPECT_EQ(edit->Text(), "Ab");
    // "a" arrives at an empty edit and goes in as "A". "x" is dropped by setting the key to 0, so
    // "b" still finds just "A".
    EXPECT_EQ(seenBefore, (std::vector<std::string>{"", "A", "A"}));
}

TEST(GuiInput, SecretFormMasksTextAndAStoredValueIsReplacedNotChanged) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetPasswordChar('*');
    auto* line = static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit));
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    // The style hint gives the code of the character drawn for each hidden one, so it has to
    // follow SetPasswordChar and not the style's default.
    EXPECT_EQ(line->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, line), '*');
    EXPECT_EQ(line->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(line->acceptDrops());

    // The page's key-press handler replaces a stored value on the first key.
    edit->OnKeyPress = [edit](TObject*, char&) {
        if (edit->StoredValue()) {
            // This runs before the typed character goes in, so "n" lands in an empty edit.
            // Clearing the flag as well keeps the next key from wiping what was just typed.
            edit->SetText("");
            edit->SetStoredValue(false);
        }
    };
    edit->SetText("stored-secret");
    edit->SetStoredValue(true);
    Type(edit, "n");
    EXPECT_EQ(edit->Text(), "n");

    // Keys that are no key press (Delete) do the same themselves.
    edit->SetText("stored-secret");
    edit->SetStoredValue(true);
    // With the cursor in front of the text a plain Delete would remove just the first "s"; the
    // empty result shows that the whole stored value went.
    line->home(false);
    Key(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->StoredValue());
}

TEST(GuiInput, MaskedEditTextIsByPositionWithoutLiterals) {
    TForm form(nullptr);
    auto* edit = new TMaskEdit(&form);
    edit->SetParent(&form);
    // The fields after the semicolons say whether literals are saved in Text (0: no) and which
    // character stands for a blank (here "0"). ">" turns entries to upper case until "<".
    edit->SetEditMask(" >aa:aa:aa:aa:aa:aa<;0;0");
    edit->SetText("123456ABCDEF");
    EXPECT_EQ(edit->EditText(), " 12:34:56:AB:CD:EF");
    EXPECT_EQ(edit->Text(), "123456ABCDEF");

    // A gap keeps the later positions in place.
    edit->SetText("AB  CD");
    // Positions three and four are blank, appear as "00" in EditText and come back as spaces in
    // Text. The blanks after "CD" are left off, so Text has 6 characters and not 12.
    EXPECT_EQ(edit->Text(), "AB  CD");
    EXPECT_EQ(edit->EditText(), " AB:00:CD:00:00:00");

    edit->SetText("");
    auto* line = static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit));
    // Position 0 holds the mask's literal space; the first place for input is 1.
    line->setCursorPosition(1);
    Type(edit, "f1");
    EXPECT_EQ(edit->Text(), "F1") << "typed in upper case";

    edit->SetEditMask("00/00;1;_");
    edit->SetText("12/34");
    EXPECT_EQ(edit->Text(), "12/34") << "a mask that saves literals keeps them";

    // "!" is a directive that takes no position.
    edit->SetEditMask("!99-99;1;_");
    edit->SetText("12-34");
    // Five characters and not six: a "!" counted as a position would shift everything after it.
    EXPECT_EQ(edit->EditText(), "12-34");
    EXPECT_EQ(edit->Text(), "12-34");
}

TEST(GuiInput, ComboOnSelectOnlyForTheUsersChoice) {
    TForm form(nullptr);
    form.Show();
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csDropDownList);
    int item1 = 11, item2 = 22;
    combo->Items()->AddObject("one", &item1);
    combo->Items()->AddObject("two", &item2);
    int selects = 0, changes = 0;
    combo->OnSelect = [&](TObject*) { ++selects; };
    combo->OnChange = [&](TObject*) { ++changes; };

    combo->SetItemIndex(0);
    combo->SetItemIndex(1);
    // In a csDropDownList box, setting the text picks the item of that name, so the index goes
    // from 1 back to 0, again without an event.
    combo->SetText("one");
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(changes, 0);

    // The key moves the choice from item 0 to item 1, as a user would, and this is the one change
    // that may raise OnSelect.
    Key(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, 0) << "with an OnSelect handler, OnChange stays quiet";
    EXPECT_EQ(combo->Items()->Objects(combo->ItemIndex()), &item2);
    EXPECT_EQ(combo->Items()->IndexOfObject(&item1), 0);
}

TEST(GuiInput, ComboItemsAddedInCodeSelectNothing) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("one");
    combo->Items()->Insert(0, "zero");
    // QComboBox by itself makes the first item added to an empty, non-editable box current, so the
    // class has to undo that.
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    combo->Items()->Insert(0, "first");
    // The items were "zero", "one" with index 1 chosen; "first" put in front moves "one" to index
    // 2.
    EXPECT_EQ(combo->ItemIndex(), 2) << "a selection moves with its item";
    EXPECT_EQ(combo->Text(), "one");
}

// A hidden combo box or edit takes its font at once but reacts to it (the
// drop-down list, the edit's text layout) only when it first shows.
TEST(GuiInput, EditsAndListsTakeTheirFontWhenTheyFirstShow) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetStyle(csDropDownList);
    combo->SetParent(&form);
    combo->Items()->Add("one");
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("WWWWWWWW");
    // A negative height gives the character height in pixels, so -24 becomes a pixel size of 24.
    combo->Font()->SetHeight(-24);
    edit->Font()->SetHeight(-24);
    auto* box = static_cast<QComboBox*>(vcl::detail::WidgetOf(combo));
    auto* line = static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit));
    // The children are searched because asking the box for its view() would itself build the list.
    EXPECT_TRUE(box->findChildren<QAbstractItemView*>().isEmpty())
        << "no drop-down list is built while the box is hidden";

    form.Show();
    guitest::ProcessEvents();
    EXPECT_EQ(box->view()->font(), box->font());
    EXPECT_EQ(box->font().pixelSize(), 24);
    // A plain line edit with the same font and text serves as the measure. The cursor's place at
    // the end depends on the width of the laid-out text, so a layout kept from the old font gives
    // another rectangle.
    QLineEdit same;
    same.setFont(line->font());
    same.setText(line->text());
    same.end(false);
    line->end(false);
    EXPECT_EQ(line->inputMethodQuery(Qt::ImCursorRectangle),
              same.inputMethodQuery(Qt::ImCursorRectangle))
        << "the edit lays out with its own font";

    edit->Font()->SetHeight(-10); // shown: at once
    same.setFont(line->font());
    EXPECT_EQ(line->inputMethodQuery(Qt::ImCursorRectangle),
              same.inputMethodQuery(Qt::ImCursorRectangle));
}

TEST(GuiInput, TextTypedIntoAnEditableComboIsNeverAddedAsAnItem) {
    TForm form(nullptr);
    form.Show();
    auto* combo = new TComboBox(&form); // csDropDown, editable
    combo->SetParent(&form);
    combo->Items()->Add("one");
    combo->Items()->Add("two");
    combo->SetItemIndex(1);
    int selects = 0;
    combo->OnSelect = [&](TObject*) { ++selects; };

    auto* line = static_cast<QComboBox*>(vcl::detail::WidgetOf(combo))->lineEdit();
    ASSERT_NE(line, nullptr);
    // Selects "two", the text of the chosen item, so that the typed word replaces it.
    line->selectAll();
    Type(combo, "three");
    // Return is the key on which an editable QComboBox by default adds its text as a new item, so
    // both the Items list and the widget's own count are checked.
    Key(combo, Qt::Key_Return);
    EXPECT_EQ(combo->Items()->Count(), 2);
    EXPECT_EQ(static_cast<QComboBox*>(vcl::detail::WidgetOf(combo))->count(), 2);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(combo->Text(), "three");
}

TEST(GuiInput, CheckBoxAndRadioButtonClickWhenChangedInCode) {
    TForm form(nullptr);
    auto* check = new TCheckBox(&form);
    check->SetParent(&form);
    auto* first = new TRadioButton(&form);
    first->SetParent(&form);
    auto* second = new TRadioButton(&form);
    second->SetParent(&form);
    int checkClicks = 0, radioClicks = 0;
    check->OnClick = [&](TObject*) { ++checkClicks; };
    first->OnClick = second->OnClick = [&](TObject*) { ++radioClicks; };

    check->SetChecked(true);
    check->SetChecked(true);
    // The second call changes nothing, so it raises no click.
    EXPECT_EQ(checkClicks, 1);
    first->SetChecked(true);
    second->SetChecked(true);
    EXPECT_FALSE(first->Checked());
    // One click for each button that became checked. Checking the second also unchecks the first,
    // which share a parent, and that adds no third click.
    EXPECT_EQ(radioClicks, 2);
    second->SetChecked(false);
    EXPECT_EQ(radioClicks, 2) << "unchecking raises nothing";
}
