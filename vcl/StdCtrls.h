#pragma once
// Labels, buttons, edits, combo boxes, check boxes and radio buttons.

#include "vcl/Controls.h"

#include <vector>

// A label paints itself on its parent: background (unless Transparent),
// then the caption through DoDrawText with DrawText's flags.
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);

    // The label's text drawing; with DT_CALCRECT it only measures into rect.
    virtual void DoDrawText(TRect& rect, UINT flags);

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void AdjustBounds();

private:
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
};

class TLabel : public TCustomLabel {
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// Key presses reach OnKeyPress before they take effect (Key 0 drops it).
class TInputControl : public TWinControl {
public:
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnChange;

protected:
    using TWinControl::TWinControl;
    virtual void KeyPress(char& key);
    virtual void Change();
    void Dispatch(TMessage& message) override;
    friend class InputHostAccess;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    // Runs OnClick even while the button is disabled, and sets the parent
    // form's ModalResult to this button's.
    void Click() override;
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value) { modalResult_ = value; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    // The button shows as (or stops being) the active default button.
    virtual void SetButtonStyle(bool ADefault);

protected:
    // An owner-drawn button is painted by CN_DRAWITEM with a DRAWITEMSTRUCT
    // (state ODS_SELECTED, ODS_FOCUS, ODS_DISABLED) after WM_ERASEBKGND.
    void SetOwnerDraw(bool value);
    bool OwnerDraw() const { return ownerDraw_; }
    void TextChanged() override;

private:
    int modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
    bool ownerDraw_ = false;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TInputControl {
public:
    // MaxLength (bytes, 0 for none) limits typing only: text set by code is
    // never cut. Typing past it is refused and the parent receives
    // WM_COMMAND with EN_MAXTEXT in the high word and this edit's handle.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // A PasswordChar other than 0 makes the secret form: the text shows as
    // that character, and the edit offers no context menu, no copying and
    // no drag and drop.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // The text came from stored data rather than from the user. In the
    // secret form, an editing key that is not a key press (Delete, paste,
    // cut) empties the text and clears the mark first, so a stored secret is
    // replaced, never changed in part; key presses go to OnKeyPress, whose
    // handler decides.
    bool StoredValue() const { return storedValue_; }
    void SetStoredValue(bool value) { storedValue_ = value; }
    bool BorderVisible() const { return border_; }
    void SetBorderVisible(bool value);

    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    void SelectAll();
    void Clear() { SetText(""); }

protected:
    TCustomEdit(TComponent* AOwner, vcl::detail::WidgetHost* host);
    AnsiString GetText() const override;
    void TextChanged() override;
    void ColorChanged() override;

private:
    friend class EditAccess;
    int maxLength_ = 0;
    char passwordChar_ = 0;
    bool readOnly_ = false;
    bool storedValue_ = false;
    bool border_ = true;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner);
};

enum TComboBoxStyle { csDropDown, csDropDownList };
class TComboBox;

// The items of a combo box, each with an unowned data pointer.
class TComboItems {
public:
    explicit TComboItems(TComboBox* owner) : owner_(owner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    int Add(const AnsiString& s) { return AddObject(s, nullptr); }
    int AddObject(const AnsiString& s, void* object);
    void Insert(int index, const AnsiString& s);
    void Delete(int index);
    void Clear();
    const AnsiString& Strings(int index) const;
    const AnsiString& operator[](int index) const { return Strings(index); }
    void SetString(int index, const AnsiString& s);
    void* Objects(int index) const;
    void SetObject(int index, void* object);
    int IndexOf(const AnsiString& s) const;
    int IndexOfObject(const void* object) const;
    void BeginUpdate() {}
    void EndUpdate() {}

private:
    void Check(int index) const;
    struct Item {
        AnsiString text;
        void* object;
    };
    TComboBox* owner_;
    std::vector<Item> items_;
};

class TComboBox : public TInputControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TComboItems* Items() { return items_.get(); }
    // -1 for none. Selecting in code raises no event.
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int count);
    void Clear();

    // Raised only when the user picks an item (then also OnClick; without an
    // OnSelect handler, OnChange).
    TNotifyEvent OnSelect;

protected:
    AnsiString GetText() const override;
    void TextChanged() override;
    void ColorChanged() override;
    virtual void Select();

private:
    friend class TComboItems;
    friend class ComboAccess;
    // Gives the Qt box the edit the style asks for, or takes it away.
    void ApplyStyle();
    std::unique_ptr<TComboItems> items_;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const;
    // A change made in code runs OnClick, as the class library does.
    void SetChecked(bool value);

protected:
    void TextChanged() override;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    bool Checked() const;
    // Checking unchecks the other radio buttons of the parent and runs
    // OnClick (also when done in code).
    void SetChecked(bool value);

protected:
    void TextChanged() override;
};
