/*
 * Keeps the rows and columns of a list view inside the control itself, while callers work through
 * two small facades, one for rows and one for columns, that store only a pointer back to it. Rows,
 * their sub-items and the columns also point back to their owner, and the friend declarations let
 * them reach the control's private members. A row carries its own selected flag, caption, image
 * index and data pointer. Events are plain function objects that stay empty until a user of the
 * control assigns them.
 */
#pragma once
// The list view in report style: columns, rows with a caption, sub-items,
// a small image and a data pointer; one selected row at most.
//
// OnSelectItem comes in pairs (the old row deselected, then the new one
// selected), for the user's selection and for selection made in code alike;
// clearing the list or deleting rows raises none.

#include "vcl/Controls.h"

#include <memory>
#include <vector>

class TImageList;
class TCustomListView;
class TListItem;

// Held by value inside TListItem, so the list lives exactly as long as its row, and a pointer
// taken from SubItems() must not outlast that row.
class TListSubItems {
public:
    explicit TListSubItems(TListItem* owner) : owner_(owner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    int Add(const AnsiString& s);
    void Insert(int index, const AnsiString& s);
    void Delete(int index);
    void Clear();
    // The result is a reference, not a copy. A reference to an element of items_ stops being valid
    // once the vector grows or that element is removed, so copy the string before changing the
    // list.
    const AnsiString& Strings(int index) const;
    const AnsiString& operator[](int index) const { return Strings(index); }
    void SetString(int index, const AnsiString& s);

private:
    void Check(int index) const;
    TListItem* owner_;
    std::vector<AnsiString> items_;
};

// Copying is deleted because a row is known by its address: the control owns it through a
// unique_ptr, and callers hold plain pointers to it.
class TListItem {
public:
    explicit TListItem(TCustomListView* owner);
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TCustomListView* ListView() const { return owner_; }
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    TListSubItems* SubItems() { return &subItems_; }
    void* Data() const { return data_; }
    // Only stores the pointer. The row has no destructor of its own and does not free it, so
    // whoever sets the data must also release it.
    void SetData(void* data) { data_ = data; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Selected() const { return selected_; }
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    // A row stores no position, unlike a column, so there is no number in it to keep right when
    // rows are inserted, deleted or sorted.
    int Index() const;
    void MakeVisible(bool partialOK);
    // Repaints the row.
    void Update();
    void Delete();

private:
    friend class TCustomListView;
    friend class TListSubItems;
    void Changed();
    TCustomListView* owner_;
    AnsiString caption_;
    TListSubItems subItems_;
    void* data_ = nullptr;
    // -1 lies outside any zero-based range, so a new row refers to no image until SetImageIndex is
    // called.
    int imageIndex_ = -1;
    bool selected_ = false;
};

// Holds no rows; they live in the control's items_. The facade is a member of the control, so the
// pointer from Items() is valid only as long as the control.
class TListItems {
public:
    explicit TListItems(TCustomListView* owner) : owner_(owner) {}
    int Count() const;
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    void BeginUpdate() {}
    void EndUpdate() {}

private:
    TCustomListView* owner_;
};

class TListColumn {
public:
    TListColumn(TCustomListView* owner, int index) : owner_(owner), index_(index) {}
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    int Width() const { return width_; }
    void SetWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    int Index() const { return index_; }

private:
    friend class TCustomListView;
    friend class ListViewAccess;
    TCustomListView* owner_;
    // Given at construction with no public setter. TListColumns offers only Add and Clear, so
    // there is no single removal that would call for renumbering.
    int index_;
    AnsiString caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

class TListColumns {
public:
    explicit TListColumns(TCustomListView* owner) : owner_(owner) {}
    int Count() const;
    TListColumn* Items(int index) const;
    TListColumn* operator[](int index) const { return Items(index); }
    TListColumn* Add();
    void Clear();

private:
    TCustomListView* owner_;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// Each flag is one bit, so states combine with | and are tested with &. A selected row that also
// has the focus is 1 | 16 = 17, and 17 & cdsFocused gives 16.
enum TCustomDrawStateFlag : unsigned {
    cdsSelected = 1,
    cdsGrayed = 2,
    cdsDisabled = 4,
    cdsChecked = 8,
    cdsFocused = 16,
};
using TCustomDrawState = unsigned;

using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2,
                                           int Data, int& Compare)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVCustomDrawItemEvent = std::function<void(TCustomListView* Sender, TListItem* Item,
                                                  TCustomDrawState State, bool& DefaultDraw)>;

class TCustomListView : public TWinControl {
public:
    explicit TCustomListView(TComponent* AOwner);
    ~TCustomListView() override;

    TListItems* Items() { return &itemsFacade_; }
    TListColumns* Columns() { return &columnsFacade_; }
    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style) { viewStyle_ = style; }
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool value);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value) { rowSelect_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    // When true the selection is not shown while the list lacks the focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool value);
    TImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TImageList* images);

    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    void ClearSelection();
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    int ItemIndex() const;
    // Goes through the facade, so Clear() and Items()->Clear() take the same path.
    void Clear() { itemsFacade_.Clear(); }
    // Sorts the rows with OnCompare (without one, by caption, ASCII case
    // ignored); the order of rows that compare equal is kept.
    bool AlphaSort();

    TCanvas* Canvas() { return canvas_.get(); }
    // Repaints the column header.
    void InvalidateHeader();

    // Calling an empty std::function throws, so test each event before running it. Compare and
    // DefaultDraw are references: the handler answers by writing to them.
    TLVCompareEvent OnCompare;
    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVCustomDrawItemEvent OnCustomDrawItem;

    // A click on a column header; runs OnColumnClick.
    virtual void ColClick(TListColumn* column);
    // Draws one header item over its native background; the default draws
    // the caption in the column's alignment.
    virtual void DrawColumnHeader(TListColumn* column, TCanvas* canvas, const TRect& rect);

protected:
    // An override has to call the TWinControl version, which hands the font to the widget, sends
    // CM_FONTCHANGED and passes the font on to the children.
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumn;
    friend class TListColumns;
    friend class TListSubItems;
    friend class ListViewAccess;
    void SelectItem(TListItem* item, bool selected);
    void SyncSelection();
    void RowChanged(TListItem* item);
    void ColumnsChanged();
    void UpdateRowHeight();

    // Each row is allocated on its own, so a TListItem pointer stays valid when this vector grows
    // or is reordered; only destroying the row ends it.
    std::vector<std::unique_ptr<TListItem>> items_;
    std::vector<std::unique_ptr<TListColumn>> columns_;
    // The control is still under construction when it passes itself here, so the facade
    // constructors may store the pointer but not use it.
    TListItems itemsFacade_{this};
    TListColumns columnsFacade_{this};
    std::unique_ptr<TCanvas> canvas_;
    TViewStyle viewStyle_ = vsIcon;
    bool gridLines_ = false;
    bool rowSelect_ = false;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool showColumnHeaders_ = true;
    TImageList* smallImages_ = nullptr;
    int syncing_ = 0;
};

class TListView : public TCustomListView {
public:
    explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};
