// Labels, buttons, edits, combo boxes, check boxes and radio buttons.

#include "vcl/StdCtrls.h"

#include "vcl/EditHost.h"
#include "vcl/Forms.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using vcl::detail::Guard;
using vcl::detail::HostedWidget;
using vcl::detail::ToQString;

// ---- TCustomLabel ------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
}

void TCustomLabel::SetAutoSize(bool value) {
    if (autoSize_ == value)
        return;
    autoSize_ = value;
    // AdjustBounds returns at once when sizing has just been switched off, so the label then keeps
    // its present size.
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (alignment_ != value) {
        alignment_ = value;
        Invalidate();
    }
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (layout_ != value) {
        layout_ = value;
        Invalidate();
    }
}

void TCustomLabel::SetWordWrap(bool value) {
    if (wordWrap_ != value) {
        wordWrap_ = value;
        AdjustBounds();
        Invalidate();
    }
}

void TCustomLabel::SetTransparent(bool value) {
    if (transparent_ != value) {
        transparent_ = value;
        Invalidate();
    }
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ != value) {
        showAccelChar_ = value;
        Invalidate();
    }
}

namespace {

UINT AlignmentFlag(TAlignment a) {
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
    AnsiString text = Caption();
    // Measuring an empty caption, or a lone "&" that would be taken as a prefix, uses a space
    // instead, so an auto-sized label keeps the height of one line.
    if ((flags & DT_CALCRECT) && (text.IsEmpty() || (showAccelChar_ && text == "&")))
        text += ' ';
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    TCanvas* canvas = Canvas();
    // The font is set again on every call, so measuring and drawing agree and the colours of the
    // disabled form do not carry over to the next drawing.
    canvas->SetFont(*Font());
    // Measuring skips this branch, so disabling a label does not change its size. The shadow pass
    // comes second and lies over the highlight; the rectangle is moved back in between.
    if (!Enabled() && !(flags & DT_CALCRECT)) {
        // Disabled: embossed, the highlight one pixel right and down.
        rect.Offset(1, 1);
        canvas->Font()->SetColor(clBtnHighlight);
        DrawText(canvas->Handle(), text, rect, flags);
        rect.Offset(-1, -1);
        canvas->Font()->SetColor(clBtnShadow);
        DrawText(canvas->Handle(), text, rect, flags);
        return;
    }
    DrawText(canvas->Handle(), text, rect, flags);
}

void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    if (!transparent_) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    canvas->Brush()->SetStyle(bsClear);
    TRect r = client;
    const UINT flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | AlignmentFlag(alignment_);
    if (layout_ != tlTop) {
        // Measuring rewrites the rectangle, so it works on a copy. With a height of 40 and a
        // measured bottom of 16, tlBottom moves the text down by 24 and the centred layout by 12.
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        r.Offset(0, layout_ == tlBottom ? Height() - calc.bottom : (Height() - calc.bottom) / 2);
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    TRect r = ClientRect();
    // With word wrap the current width goes in as the line width and the height comes out. Without
    // it, the width follows the text.
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
    int x = Left();
    // Keeps the right edge in place: at left 100 and width 65, a text 50 wide moves the label to
    // 115, and the edge stays at 165.
    if (alignment_ == taRightJustify)
        x += Width() - r.right;
    SetBounds(x, Top(), r.right, r.bottom);
}

void TCustomLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged() {
    // The inherited step runs first; the label is then measured again, since another font changes
    // the size of the same caption.
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// ---- TInputControl -----------------------------------------------------------

void TInputControl::KeyPress(char& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TInputControl::Change() {
    if (OnChange)
        OnChange(this);
}

// Takes WM_CHAR out of the normal dispatch: KeyPress gets the key by reference and may replace it,
// and a result of 0 ends the message before the default handler types anything. Other messages go
// to TWinControl unchanged.
void TInputControl::Dispatch(TMessage& message) {
    if (message.Msg == WM_CHAR) {
        char key = static_cast<char>(message.WParam);
        KeyPress(key);
        if (key == 0)
            return;
        // The cast through unsigned char prevents sign extension where char is signed: byte 0xE9
        // goes on as 233, not as a huge value.
        message.WParam = static_cast<unsigned char>(key);
        DefaultHandler(message);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---- TButton -----------------------------------------------------------------

namespace vcl::detail {
namespace {

// Joins a QPushButton to its TButton. The clicked signal becomes Click, focus changes become
// SetButtonStyle, and painting stays with Qt unless ownerDraw is set, when the button receives
// draw messages instead.
class ButtonHost : public WidgetHost {
public:
    explicit ButtonHost(TButton* button) : WidgetHost(button), button_(button) {
        auto* w = new HostedWidget<QPushButton>(this);
        nativePaint_ = true;
        QObject::connect(w, &QPushButton::clicked, [this] {
            if (control_)
                Guard(button_, [this] { button_->Click(); });
        });
    }
    bool ownerDraw = false;

    void PaintEvent(QPaintEvent* e) override {
        if (!ownerDraw || !control_) {
            WidgetHost::PaintEvent(e);
            return;
        }
        auto* w = static_cast<QPushButton*>(Widget());
        QPainter painter(w);
        DeviceContext dc;
        // The painter and the device context live on this stack frame, so the handle in dis.hDC is
        // valid only during the two Perform calls below. A handler must not keep it.
        dc.painter = &painter;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        if (w->isDown())
            dis.itemState |= ODS_SELECTED;
        if (w->hasFocus())
            dis.itemState |= ODS_FOCUS;
        if (!w->isEnabled())
            dis.itemState |= ODS_DISABLED;
        dis.hwndItem = button_->Handle();
        dis.hDC = ToHDC(&dc);
        dis.rcItem = Rect(0, 0, w->width(), w->height());
        Guard(button_, [&] {
            // The background is erased first so that the item is drawn over it.
            button_->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dis.hDC), 0);
            button_->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        });
    }

protected:
    bool Filter(QEvent* e, bool& result) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            const bool focused = e->type() == QEvent::FocusIn;
            // Base handles the focus event before SetButtonStyle runs, so an override finds the
            // widget's focus already updated. The answer is then true, because the event must not
            // be handled a second time.
            result = Base(e);
            Guard(button_, [&] { button_->SetButtonStyle(focused); });
            return true;
        }
        return false;
    }

private:
    TButton* button_;
};

} // namespace
} // namespace vcl::detail

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new vcl::detail::ButtonHost(this)) {
    clickEvents_ = false;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

void TButton::Click() {
    // The result is stored before the click handler runs, so the handler can still change it. A
    // button left at mrNone also resets the form's result to mrNone.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(modalResult_);
    TWinControl::Click();
}

// Does nothing here; a derived button overrides it to follow the focus changes that ButtonHost
// reports.
void TButton::SetButtonStyle(bool) {}

void TButton::SetOwnerDraw(bool value) {
    ownerDraw_ = value;
    // PaintEvent reads the host's copy of the flag, so both copies must change together. The cast
    // relies on the constructor having made a ButtonHost.
    static_cast<vcl::detail::ButtonHost*>(Host())->ownerDraw = value;
    Invalidate();
}

void TButton::TextChanged() {
    static_cast<QPushButton*>(vcl::detail::WidgetOf(this))->setText(ToQString(text_));
}

// ---- TCustomEdit -------------------------------------------------------------

namespace vcl::detail {

// Keeps typing, pasting and dropping from making the text longer than
// MaxLength bytes: what is inserted is cut to what fits (whole characters),
// and an insertion of which nothing fits is refused. It judges growth
// against the text as last accepted, so a longer text set by code can still
// be shortened and is never cut.
class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(vcl::detail::EditHost* host, QObject* parent)
        : QValidator(parent), host_(host) {}
    int maxBytes = 0;
    QString last;
    State validate(QString& input, int& pos) const override {
        const int lastBytes = Bytes(last);
        // A text already over the limit sets its own ceiling. With maxBytes 10 and 14 bytes set by
        // code, shortening to 13 is accepted, and from then on 13 is the most allowed until the
        // text shrinks further.
        const int allowed = std::max(maxBytes, lastBytes);
        int bytes = Bytes(input);
        if (maxBytes <= 0 || bytes <= allowed || host_->SettingByCode())
            return Acceptable;
        // The insertion ends at the cursor: take characters off its end.
        QString cut = input;
        // Example with a limit of 5: pasting "xyz" after "ab" in "abcd" gives "abxyzcd" with the
        // cursor at 5. Removing "z" and "y" leaves "abxcd" with the cursor at 3, and the old text
        // after the cursor is untouched.
        int end = std::clamp(pos, 0, static_cast<int>(cut.size()));
        while (bytes > allowed && end > 0) {
            // A surrogate pair is removed as one character, since half of it would not be valid
            // text.
            const int n =
                end >= 2 && cut[end - 1].isLowSurrogate() && cut[end - 2].isHighSurrogate() ? 2 : 1;
            bytes -= Bytes(cut.mid(end - n, n));
            cut.remove(end - n, n);
            end -= n;
        }
        // Reported even when part of the insertion fits, because something was still cut off.
        host_->NoteRefusal();
        // Either the characters before the cursor ran out while the text was still too long, or
        // nothing new is left. Invalid makes the line edit go back to its previous text.
        if (bytes > allowed || cut == last)
            return Invalid;
        input = cut;
        pos = end;
        return Acceptable;
    }

private:
    // The length of text as the program's 8-bit text.
    static int Bytes(const QString& text) { return FromQString(text).Length(); }
    vcl::detail::EditHost* host_;
};

} // namespace vcl::detail

namespace {

// The secret form shows each character as the edit's password character.
class SecretStyle : public QProxyStyle {
public:
    explicit SecretStyle(char c) : c_(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // Cast to unsigned so that a character above 0x7F gives a positive character code.
        if (hint == SH_LineEdit_PasswordCharacter)
            return static_cast<unsigned char>(c_);
        // Without a delay of 0, a style could show the last typed character in clear for a moment.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    char c_;
};

// Gives the WM_CHAR byte for a key event, or 0 when the key has none. The named keys are tested
// before the modifiers, so Backspace with Ctrl still gives 8.
char KeyChar(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    // Only the first UTF-8 byte is answered: "é" gives 0xC3. The whole character is still typed,
    // because Default compares this same byte and passes on the original event when it is
    // unchanged.
    const QByteArray utf8 = e->text().toUtf8();
    if (utf8.isEmpty() || static_cast<unsigned char>(utf8[0]) < 0x20 || utf8[0] == 0x7F)
        return 0;
    return utf8[0];
}

// Names the keys that change the text by deleting, cutting or pasting. EditHost::Filter uses it to
// decide when a stored secret must be emptied first.
bool IsOtherEditingKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) ||
           e->matches(QKeySequence::Cut) || e->matches(QKeySequence::DeleteEndOfWord) ||
           e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfLine);
}

} // namespace

class EditAccess {
public:
    // TCustomEdit names this class a friend, which lets EditHost reach its private and protected
    // members without being a friend itself.
    static char PasswordChar(const TCustomEdit* e) { return e->passwordChar_; }
    static void Change(TCustomEdit* e) { e->Change(); }
};

namespace vcl::detail {

EditHost::EditHost(TCustomEdit* edit) : WidgetHost(edit), edit_(edit) {
    line_ = new HostedWidget<QLineEdit>(this);
    nativePaint_ = true;
    // The line edit is the validator's parent and deletes it. setValidator alone does not take
    // ownership.
    auto* validator = new ByteLimitValidator(this, line_);
    line_->setValidator(validator);
    // textChanged is raised for typing and for text set by code, so OnChange runs for both.
    // NoteText comes first, so the validator already knows the new text if the handler causes
    // another edit.
    QObject::connect(line_, &QLineEdit::textChanged, [this] {
        NoteText();
        if (control_)
            Guard(edit_, [this] { EditAccess::Change(edit_); });
    });
}

ByteLimitValidator* EditHost::Limit() const {
    // QLineEdit hands its validator out as const, but the limit and the last text must be changed
    // through it. The result is null if there is no validator of this type.
    return const_cast<ByteLimitValidator*>(
        dynamic_cast<const ByteLimitValidator*>(line_->validator()));
}

void EditHost::NoteText() {
    if (ByteLimitValidator* limit = Limit())
        limit->last = line_->text();
}

void EditHost::SetTextByCode(const QString& text) {
    // The flag makes the validator accept text of any length while setText runs, so text from code
    // is not cut.
    settingByCode_ = true;
    line_->setText(text);
    settingByCode_ = false;
}

void EditHost::SetMaxBytes(int bytes) {
    // The present text is not checked again; a new limit takes effect at the next edit.
    if (ByteLimitValidator* limit = Limit())
        limit->maxBytes = bytes;
}

void EditHost::NoteRefusal() {
    // During a key press the refusal is only noted, and Filter sends the notice after the key has
    // been handled.
    if (inKeyPress_) {
        typingRefused_ = true;
        return;
    }
    // A paste or drop: the notice follows once the edit has settled.
    QTimer::singleShot(0, line_, [this] { SendMaxText(); });
}

void EditHost::SendMaxText() {
    // The notice goes to the parent, so without one there is nobody to tell.
    if (!control_ || !edit_->Parent())
        return;
    TWinControl* parent = edit_->Parent();
    Guard(edit_, [&] {
        parent->Perform(WM_COMMAND, MAKEWPARAM(0, EN_MAXTEXT),
                        reinterpret_cast<LPARAM>(edit_->Handle()));
    });
}

// Turns key presses into WM_CHAR so that KeyPress can judge them before they take effect, and
// sends the length notice afterwards. Apart from font changes held back until the edit shows,
// other events pass through.
bool EditHost::Filter(QEvent* e, bool& result) {
    if (HoldFontChangeUntilShown(e, result))
        return true;
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    typingRefused_ = false;
    // The stored secret is emptied before the key takes effect, so a paste replaces it instead of
    // joining it. A read-only edit keeps its secret.
    if (EditAccess::PasswordChar(edit_) && edit_->StoredValue() && !line_->isReadOnly() &&
        IsOtherEditingKey(ke)) {
        edit_->SetText("");
        edit_->SetStoredValue(false);
    }
    // Stays set over the whole handling of the key, so a refusal by the validator in that time
    // counts as typing and not as a paste or drop.
    inKeyPress_ = true;
    const char key = KeyChar(ke);
    // A key with a character goes by way of the control, whose handler may drop or change it. A
    // key without one, such as an arrow, goes straight to the line edit.
    if (key) {
        TMessage m{WM_CHAR, static_cast<unsigned char>(key), 0, 0};
        result = Route(e, m);
    } else {
        result = Base(e);
    }
    inKeyPress_ = false;
    if (typingRefused_) {
        // Cleared before sending, so the parent's handler does not run with the refusal still
        // marked.
        typingRefused_ = false;
        SendMaxText();
    }
    return true;
}

// Types the character that KeyPress let through. If the key is unchanged, the original event is
// used, which keeps its full text and modifiers; otherwise a new event is made.
void EditHost::Default(TMessage& m) {
    if (m.Msg != WM_CHAR) {
        WidgetHost::Default(m);
        return;
    }
    QEvent* e = TakeCurrent(WM_CHAR);
    auto* ke = static_cast<QKeyEvent*>(e);
    const char key = static_cast<char>(m.WParam);
    // There may be no event to reuse, in which case the character is typed as a new key press.
    if (ke && KeyChar(ke) == key) {
        Base(e);
        return;
    }
    // The handler changed the key: type the new one instead.
    QString text = key == 8 ? QString() : QString::fromLatin1(&key, 1);
    // Backspace and Return act through their key codes. Other characters need only their text:
    // when a handler turns "a" into "A", the code is 0 and the text is "A".
    const int code = key == 8 ? Qt::Key_Backspace : key == 13 ? Qt::Key_Return : 0;
    QKeyEvent typed(QEvent::KeyPress, code, Qt::NoModifier, text);
    Base(&typed);
}

} // namespace vcl::detail

TCustomEdit::TCustomEdit(TComponent* AOwner, vcl::detail::WidgetHost* host)
    : TInputControl(AOwner, host) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    ColorChanged();
}

// The cast relies on the host's widget being a QLineEdit, as EditHost makes it. SetMaxLength and
// TextChanged also need the host itself to be an EditHost.
static QLineEdit* LineOf(const TCustomEdit* e) {
    return static_cast<QLineEdit*>(vcl::detail::WidgetOf(e));
}

void TCustomEdit::SetMaxLength(int value) {
    // Negative values become 0, which the validator takes as no limit.
    maxLength_ = value < 0 ? 0 : value;
    static_cast<vcl::detail::EditHost*>(Host())->SetMaxBytes(maxLength_);
}

void TCustomEdit::SetPasswordChar(char value) {
    if (passwordChar_ == value)
        return;
    passwordChar_ = value;
    QLineEdit* line = LineOf(this);
    if (value) {
        auto* style = new SecretStyle(value);
        // setStyle does not take ownership, so the line edit is made the parent and deletes the
        // style with itself.
        style->setParent(line);
        line->setStyle(style);
        line->setEchoMode(QLineEdit::Password);
        // Password echo already stops copying and cutting; the menu and drag and drop are closed
        // separately.
        line->setContextMenuPolicy(Qt::NoContextMenu);
        line->setAcceptDrops(false);
        line->setDragEnabled(false);
    } else {
        line->setEchoMode(QLineEdit::Normal);
        // A null style returns the line edit to the application's style, and with it the usual
        // hints.
        line->setStyle(nullptr);
        line->setContextMenuPolicy(Qt::DefaultContextMenu);
        line->setAcceptDrops(true);
    }
}

void TCustomEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    LineOf(this)->setReadOnly(value);
}

void TCustomEdit::SetBorderVisible(bool value) {
    border_ = value;
    LineOf(this)->setFrame(value);
}

AnsiString TCustomEdit::GetText() const {
    // Read from the widget and not from text_, because typing changes the widget directly.
    return vcl::detail::FromQString(LineOf(this)->text());
}

void TCustomEdit::TextChanged() {
    static_cast<vcl::detail::EditHost*>(Host())->SetTextByCode(ToQString(text_));
}

void TCustomEdit::ColorChanged() {
    QLineEdit* line = LineOf(this);
    // Works on a copy of the current palette, so only the background role changes and the other
    // colours stay.
    QPalette pal = line->palette();
    pal.setColor(QPalette::Base, vcl::detail::ToQColor(Color()));
    line->setPalette(pal);
}

int TCustomEdit::SelStart() const {
    // The cursor can stand at either end of a selection, so the start is asked for separately.
    // Positions count UTF-16 units, while MaxLength counts bytes.
    QLineEdit* line = LineOf(this);
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

void TCustomEdit::SetSelStart(int value) {
    // Any selection is dropped here, so the start must be set before the length.
    LineOf(this)->deselect();
    LineOf(this)->setCursorPosition(value);
}

int TCustomEdit::SelLength() const {
    return static_cast<int>(LineOf(this)->selectedText().size());
}

void TCustomEdit::SetSelLength(int value) {
    QLineEdit* line = LineOf(this);
    line->setSelection(SelStart(), value);
}

void TCustomEdit::SelectAll() {
    LineOf(this)->selectAll();
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner, new vcl::detail::EditHost(this)) {}

// ---- TComboBox ---------------------------------------------------------------

class ComboAccess {
public:
    static void Select(TComboBox* c) { c->Select(); }
    static void Change(TComboBox* c) { c->Change(); }
    static void ApplyStyle(TComboBox* c) { c->ApplyStyle(); }
};

namespace vcl::detail {
namespace {

// Passes the user's choice from the QComboBox to TComboBox::Select and makes sure the style is
// applied before the box first shows.
class ComboHost : public WidgetHost {
public:
    explicit ComboHost(TComboBox* combo) : WidgetHost(combo), combo_(combo) {
        auto* w = new HostedWidget<QComboBox>(this);
        nativePaint_ = true;
        // activated is raised by the user's choice only, never by code.
        QObject::connect(w, &QComboBox::activated, [this](int) {
            if (control_)
                Guard(combo_, [this] { ComboAccess::Select(combo_); });
        });
    }

protected:
    // A box gets its edit only once it is about to show: most boxes are
    // made drop-down lists right after they are created, and an edit made
    // and thrown away at start-up costs the font set-up before any window
    // shows.
    bool Filter(QEvent* e, bool& result) override {
        // Qt may polish a widget more than once; ApplyStyle returns early when the box already
        // matches the style.
        if (e->type() == QEvent::Polish && control_)
            ComboAccess::ApplyStyle(combo_);
        return HoldFontChangeUntilShown(e, result);
    }

private:
    TComboBox* combo_;
};

} // namespace
} // namespace vcl::detail

static QComboBox* BoxOf(const TComboBox* c) {
    return static_cast<QComboBox*>(vcl::detail::WidgetOf(c));
}

namespace {

// The class library adds items without selecting one; a Qt combo box
// selects the first item put into an empty list. A list without a selection
// keeps none.
class NoSelectionKept {
public:
    // Notes whether anything is selected at this moment, so it must be constructed before the item
    // is added.
    explicit NoSelectionKept(QComboBox* box) : box_(box), none_(box->currentIndex() < 0) {}
    ~NoSelectionKept() {
        if (none_)
            box_->setCurrentIndex(-1);
    }
    NoSelectionKept(const NoSelectionKept&) = delete;
    NoSelectionKept& operator=(const NoSelectionKept&) = delete;

private:
    QComboBox* box_;
    bool none_;
};

} // namespace

void TComboItems::Check(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
}

int TComboItems::AddObject(const AnsiString& s, void* object) {
    // The list and the Qt box must hold the same rows in the same order, because ItemIndex comes
    // from Qt and is used to index this list.
    items_.push_back({s, object});
    // Declared before the guard and so destroyed after it: the guard puts the empty selection back
    // while signals are still blocked.
    QSignalBlocker block(BoxOf(owner_));
    const NoSelectionKept kept(BoxOf(owner_));
    BoxOf(owner_)->addItem(ToQString(s));
    return Count() - 1;
}

void TComboItems::Insert(int index, const AnsiString& s) {
    // Unlike Check, this accepts an index equal to Count, which appends.
    if (index < 0 || index > Count())
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, Item{s, nullptr});
    QSignalBlocker block(BoxOf(owner_));
    const NoSelectionKept kept(BoxOf(owner_));
    BoxOf(owner_)->insertItem(index, ToQString(s));
}

void TComboItems::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
    QSignalBlocker block(BoxOf(owner_));
    BoxOf(owner_)->removeItem(index);
}

void TComboItems::Clear() {
    items_.clear();
    QSignalBlocker block(BoxOf(owner_));
    BoxOf(owner_)->clear();
}

const AnsiString& TComboItems::Strings(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TComboItems::SetString(int index, const AnsiString& s) {
    Check(index);
    items_[static_cast<std::size_t>(index)].text = s;
    BoxOf(owner_)->setItemText(index, ToQString(s));
}

void* TComboItems::Objects(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].object;
}

void TComboItems::SetObject(int index, void* object) {
    Check(index);
    items_[static_cast<std::size_t>(index)].object = object;
}

int TComboItems::IndexOf(const AnsiString& s) const {
    // The comparison ignores case, and the first of several equal items wins.
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)].text, s))
            return i;
    return -1;
}

int TComboItems::IndexOfObject(const void* object) const {
    // Searching for null finds the first item without an object.
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].object == object)
            return i;
    return -1;
}

TComboBox::TComboBox(TComponent* AOwner)
    : TInputControl(AOwner, new vcl::detail::ComboHost(this)),
      items_(std::make_unique<TComboItems>(this)) {
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    // Typed text is the edit's text only: Return never adds it as an item.
    BoxOf(this)->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(BoxOf(this), &QComboBox::editTextChanged, [this](const QString&) {
        // Typing marks the line edit as modified, while text set by code or taken from a chosen
        // item clears the mark. Only typing therefore runs Change here; a choice reaches it
        // through Select.
        if (BoxOf(this)->lineEdit() && BoxOf(this)->lineEdit()->isModified())
            Guard(this, [this] { Change(); });
    });
}

TComboBox::~TComboBox() = default;

int TComboBox::ItemIndex() const {
    return BoxOf(this)->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    // An index out of range clears the selection instead of throwing, unlike the methods of
    // TComboItems.
    if (index < -1 || index >= items_->Count())
        index = -1;
    QSignalBlocker block(BoxOf(this));
    BoxOf(this)->setCurrentIndex(index);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    if (style_ == style)
        return;
    style_ = style;
    ApplyStyle();
}

void TComboBox::ApplyStyle() {
    QComboBox* box = BoxOf(this);
    // Compared with the Qt box's own state and not with an earlier style, so SetStyle, TextChanged
    // and the polish event can call this in any order and repeatedly.
    const bool editable = style_ == csDropDown;
    if (box->isEditable() == editable)
        return;
    QSignalBlocker block(box);
    box->setEditable(editable);
}

void TComboBox::SetDropDownCount(int count) {
    dropDownCount_ = count;
    BoxOf(this)->setMaxVisibleItems(count);
}

void TComboBox::Clear() {
    items_->Clear();
    SetItemIndex(-1);
}

AnsiString TComboBox::GetText() const {
    return vcl::detail::FromQString(BoxOf(this)->currentText());
}

void TComboBox::TextChanged() {
    // A box that has not been shown may still lack its edit, and setEditText needs one, so the
    // style is applied first.
    ApplyStyle();
    QComboBox* box = BoxOf(this);
    QSignalBlocker block(box);
    // A drop-down list can show only its items: the text selects the first match, and text that is
    // not in the list leaves no selection.
    if (box->isEditable())
        box->setEditText(ToQString(text_));
    else
        box->setCurrentIndex(items_->IndexOf(text_));
}

void TComboBox::ColorChanged() {
    QPalette pal = BoxOf(this)->palette();
    pal.setColor(QPalette::Base, vcl::detail::ToQColor(Color()));
    BoxOf(this)->setPalette(pal);
}

void TComboBox::Select() {
    // Click comes first, so its handler runs before OnSelect. OnChange is raised only when
    // OnSelect has no handler.
    Click();
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

// ---- TCheckBox and TRadioButton ----------------------------------------------

namespace vcl::detail {
namespace {

// Shared by the check box and the radio button. Qt raises clicked for a user's click but not for
// setChecked, so the SetChecked methods call Click themselves.
template <class ButtonWidget> class ClickHost : public WidgetHost {
public:
    explicit ClickHost(TWinControl* control) : WidgetHost(control) {
        auto* w = new HostedWidget<ButtonWidget>(this);
        nativePaint_ = true;
        QObject::connect(w, &ButtonWidget::clicked, [this] {
            if (control_)
                Guard(control_, [this] { control_->Click(); });
        });
    }
};

} // namespace
} // namespace vcl::detail

TCheckBox::TCheckBox(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::detail::ClickHost<QCheckBox>(this)) {
    clickEvents_ = false;
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

bool TCheckBox::Checked() const {
    return static_cast<QCheckBox*>(vcl::detail::WidgetOf(this))->isChecked();
}

void TCheckBox::SetChecked(bool value) {
    if (Checked() == value)
        return;
    {
        // Blocked only while the state changes. Click runs after this block, so its handler reads
        // the new state and the widget's signals work again.
        QSignalBlocker block(vcl::detail::WidgetOf(this));
        static_cast<QCheckBox*>(vcl::detail::WidgetOf(this))->setChecked(value);
    }
    Click();
}

void TCheckBox::TextChanged() {
    static_cast<QCheckBox*>(vcl::detail::WidgetOf(this))->setText(ToQString(text_));
}

TRadioButton::TRadioButton(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::detail::ClickHost<QRadioButton>(this)) {
    clickEvents_ = false;
    SetBounds(0, 0, 113, 17);
}

bool TRadioButton::Checked() const {
    return static_cast<QRadioButton*>(vcl::detail::WidgetOf(this))->isChecked();
}

void TRadioButton::SetChecked(bool value) {
    if (Checked() == value)
        return;
    {
        QSignalBlocker block(vcl::detail::WidgetOf(this));
        static_cast<QRadioButton*>(vcl::detail::WidgetOf(this))->setChecked(value);
    }
    // Only checking counts as a click; unchecking in code runs no handler, unlike the check box.
    if (value)
        Click();
}

void TRadioButton::TextChanged() {
    static_cast<QRadioButton*>(vcl::detail::WidgetOf(this))->setText(ToQString(text_));
}
