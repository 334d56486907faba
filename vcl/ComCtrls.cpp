// TListView over a tree view in table form, with its own selection state so
// that the selection events follow the class library.

#include "vcl/ComCtrls.h"

#include "vcl/ImageData.h"
#include "vcl/ImgList.h"
#include "vcl/WidgetHost.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

using vcl::detail::DeviceContext;
using vcl::detail::Guard;
using vcl::detail::ToHDC;
using vcl::detail::ToQColor;
using vcl::detail::ToQString;

// Shows rows and columns owned by the list view in a Qt tree view, through a model that reads them
// in place. Changes to an item travel through RowChanged to the model, which tells the tree to
// repaint. The items' own flags decide the selection: a user's click arrives from the tree, goes
// through SelectItem, and SyncSelection then writes the flags back to the tree. While the syncing_
// counter is above zero, selection signals from the tree are not taken for user actions. Rows and
// headers are painted with the control's canvas, lent a temporary context for each drawing.
class ListViewAccess {
public:
    static std::vector<std::unique_ptr<TListItem>>& Items(TCustomListView* v) { return v->items_; }
    static std::vector<std::unique_ptr<TListColumn>>& Columns(TCustomListView* v) {
        return v->columns_;
    }
    static int& Syncing(TCustomListView* v) { return v->syncing_; }
    static void SelectItem(TCustomListView* v, TListItem* item, bool selected) {
        v->SelectItem(item, selected);
    }
    static void SetWidthQuietly(TListColumn* c, int width) { c->width_ = width; }
};

namespace {

// Keeps no copy of the rows, so a change to the item vector has to be announced by the matching
// begin and end calls. After Release the view pointer is null and the model reports no rows.
class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(TCustomListView* view) : view_(view) {}

    int rowCount(const QModelIndex& parent) const override {
        // Rows have no children, so a valid parent has zero rows.
        return parent.isValid() || !view_ ? 0
                                          : static_cast<int>(ListViewAccess::Items(view_).size());
    }
    int columnCount(const QModelIndex& parent) const override {
        // At least one column is reported, so that captions show even before a column is added.
        return parent.isValid() || !view_
                   ? 0
                   : std::max(1, static_cast<int>(ListViewAccess::Columns(view_).size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!view_)
            return {};
        const auto& items = ListViewAccess::Items(view_);
        // The index may be older than the current rows, so the row is checked before use.
        if (!index.isValid() || index.row() >= static_cast<int>(items.size()))
            return {};
        TListItem* item = items[static_cast<std::size_t>(index.row())].get();
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (col == 0)
                return ToQString(item->Caption());
            // Column 0 is the caption, so column 1 shows sub-item 0. An item with too few
            // sub-items leaves the cell empty.
            if (col - 1 < item->SubItems()->Count())
                return ToQString(item->SubItems()->Strings(col - 1));
            return {};
        case Qt::DecorationRole:
            // Only the first column carries an icon, and a negative image index means none.
            if (col == 0 && view_->SmallImages() && item->ImageIndex() >= 0) {
                const QImage& image =
                    vcl::detail::ImageOf(*view_->SmallImages(), item->ImageIndex());
                return image;
            }
            return {};
        case Qt::TextAlignmentRole: {
            const auto& cols = ListViewAccess::Columns(view_);
            // The column reported for a list without columns has no TListColumn behind it and is
            // aligned left.
            TAlignment a = col < static_cast<int>(cols.size())
                               ? cols[static_cast<std::size_t>(col)]->Alignment()
                               : taLeftJustify;
            const Qt::Alignment h = a == taCenter         ? Qt::AlignHCenter
                                    : a == taRightJustify ? Qt::AlignRight
                                                          : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (!view_)
            return {};
        const auto& cols = ListViewAccess::Columns(view_);
        if (o == Qt::Horizontal && role == Qt::DisplayRole &&
            section < static_cast<int>(cols.size()))
            return ToQString(cols[static_cast<std::size_t>(section)]->Caption());
        return {};
    }
    // A reset makes the tree drop its selection and current row, so a caller that keeps its rows
    // must restore the selection afterwards.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // The list view is going away: the model turns empty.
    void Release() {
        beginResetModel();
        view_ = nullptr;
        endResetModel();
    }
    // Covers the whole row, from the first to the last column. The column count is at least 1, so
    // the last index is valid.
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }
    // Nothing moves here. The pair of signals makes the view lay out its rows again after the row
    // height or icon size has changed.
    void Relayout() {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
    // Must run before the item is put into the vector, and EndInsert after it. Removal follows the
    // same order.
    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }

private:
    TCustomListView* view_;
};

// Gives the rows one fixed height instead of the height Qt works out from the contents.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only a starting value: UpdateRowHeight replaces it while the control is being constructed.
    int rowHeight = 17;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(rowHeight);
        return s;
    }
};

} // namespace

namespace vcl::detail {
namespace {

class ListHeader;

class ListTree : public HostedWidget<QTreeView> {
public:
    ListTree(WidgetHost* host, TCustomListView* view)
        : HostedWidget<QTreeView>(host), view_(view) {}
    // Lets the host hand a mouse event to QTreeView's own handling, which is protected. It
    // bypasses the override below, which would route the same event to the control again.
    std::function<bool(QEvent*)> viewportBase = [this](QEvent* e) {
        return QTreeView::viewportEvent(e);
    };

protected:
    bool viewportEvent(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The control sees mouse events first. The tree gets them only when ListHost::Default
            // passes them on, or directly when the host has no control.
            if (host_ && host_->Control())
                return host_->RouteMouse(static_cast<QMouseEvent*>(e));
            break;
        default:
            break;
        }
        return QTreeView::viewportEvent(e);
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    TCustomListView* view_;
};

class ListHeader : public QHeaderView {
public:
    ListHeader(TCustomListView* view, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), view_(view) {
        setSectionsClickable(true);
        setSortIndicatorShown(false);
        setStretchLastSection(false);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        // The style draws only the empty section, since the caption is drawn by DrawColumnHeader
        // further down.
        opt.text.clear();
        // The style may leave its own clip on the painter; the item drawing
        // below must see the whole section.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
        const auto& cols = ListViewAccess::Columns(view_);
        // A section without a TListColumn keeps its plain background.
        if (logicalIndex >= static_cast<int>(cols.size()))
            return;
        painter->save();
        // Keeps a caption from running into the neighbouring section.
        painter->setClipRect(rect);
        DeviceContext dc;
        dc.painter = painter;
        TCanvas* canvas = view_->Canvas();
        canvas->SetHandle(ToHDC(&dc));
        canvas->SetFont(*view_->Font());
        // A clear brush makes the text background transparent, so the section drawn by the style
        // stays visible behind the caption.
        canvas->Brush()->SetStyle(bsClear);
        TListColumn* column = cols[static_cast<std::size_t>(logicalIndex)].get();
        Guard(view_, [&] { view_->DrawColumnHeader(column, canvas, FromQRect(rect)); });
        // The context lives on this function's stack, so the canvas must let go of it before
        // returning.
        canvas->SetHandle(nullptr);
        painter->restore();
    }

private:
    TCustomListView* view_;
};

class ListHost : public WidgetHost {
public:
    // Runs while the control's base class is still being constructed, before the list view's own
    // members exist. It therefore only stores the pointer and creates the tree.
    explicit ListHost(TCustomListView* view) : WidgetHost(view), view_(view) {
        tree = new ListTree(this, view);
        nativePaint_ = true;
    }

    // The model reads the control's rows, so it joins once the control
    // exists.
    void Install() {
        TCustomListView* view = view_;
        model = new ListModel(view);
        // As a child of the tree, the model is deleted with it.
        model->setParent(tree);
        header = new ListHeader(view, tree);
        tree->setHeader(header);
        tree->setModel(model);
        header->setSectionsClickable(true);
        delegate = new RowDelegate(tree);
        tree->setItemDelegate(delegate);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        // With uniform heights the tree measures one row and uses the result for the others, which
        // fits the fixed height of the delegate.
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setTextElideMode(Qt::ElideNone);
        // Without tracking, Qt reports mouse moves only while a button is down.
        tree->viewport()->setMouseTracking(true);
        QObject::connect(header, &QHeaderView::sectionClicked, [this](int section) {
            const auto& cols = ListViewAccess::Columns(view_);
            if (control_ && section < static_cast<int>(cols.size()))
                Guard(view_,
                      [&] { view_->ColClick(cols[static_cast<std::size_t>(section)].get()); });
        });
        QObject::connect(header, &QHeaderView::sectionResized, [this](int section, int, int size) {
            const auto& cols = ListViewAccess::Columns(view_);
            // The section index is checked because the header also has a section when there are no
            // columns.
            if (section < static_cast<int>(cols.size()))
                ListViewAccess::SetWidthQuietly(cols[static_cast<std::size_t>(section)].get(),
                                                size);
        });
        // Has to follow setModel, which gives the tree a new selection model. The counter test
        // filters out changes made by the control itself.
        QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this](const QItemSelection&, const QItemSelection&) {
                             if (control_ && ListViewAccess::Syncing(view_) == 0)
                                 Guard(view_, [this] { UserSelection(); });
                         });
    }

    QWidget* MouseWidget() const override { return tree->viewport(); }
    // Mouse positions are relative to the viewport, which lies below the header. With the viewport
    // at (1, 20), a click at (5, 3) becomes (6, 23) in the control.
    QPoint ToClient(QPoint p) const override { return p + tree->viewport()->geometry().topLeft(); }
    void Default(TMessage& m) override {
        // For mouse messages the default action is to give the Qt event being handled to the tree.
        // If TakeCurrent has no event for the message, nothing happens.
        if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) {
            if (QEvent* e = TakeCurrent(m.Msg))
                tree->viewportBase(e);
            return;
        }
        WidgetHost::Default(m);
    }

    // The user changed the selection in the view: deselect, then select.
    void UserSelection() {
        const QModelIndexList rows = tree->selectionModel()->selectedRows();
        TListItem* now = nullptr;
        const auto& items = ListViewAccess::Items(view_);
        if (!rows.isEmpty() && rows.first().row() < static_cast<int>(items.size()))
            now = items[static_cast<std::size_t>(rows.first().row())].get();
        // SelectItem deselects the old row itself, so one call covers a move from row to row. An
        // explicit deselection is needed only when no row is left selected.
        if (now)
            ListViewAccess::SelectItem(view_, now, true);
        else if (TListItem* was = view_->Selected())
            ListViewAccess::SelectItem(view_, was, false);
    }

    ListTree* tree = nullptr;
    ListModel* model = nullptr;
    ListHeader* header = nullptr;
    RowDelegate* delegate = nullptr;

private:
    TCustomListView* view_;
};

void ListTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    const auto& items = ListViewAccess::Items(view_);
    // A row the control no longer has is left to Qt, without custom drawing or grid lines.
    if (index.row() >= static_cast<int>(items.size())) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    TListItem* item = items[static_cast<std::size_t>(index.row())].get();
    QStyleOptionViewItem opt = option;
    bool defaultDraw = true;
    if (view_->OnCustomDrawItem) {
        DeviceContext dc;
        dc.painter = painter;
        TCanvas* canvas = view_->Canvas();
        canvas->SetHandle(ToHDC(&dc));
        canvas->SetFont(*view_->Font());
        // The handler starts from the list's own font and colour, so whatever differs afterwards
        // is its doing.
        canvas->Brush()->SetColor(view_->Color());
        TCustomDrawState state = 0;
        if (item->Selected())
            state |= cdsSelected;
        if (item->Focused())
            state |= cdsFocused;
        Guard(view_, [&] { view_->OnCustomDrawItem(view_, item, state, defaultDraw); });
        if (defaultDraw) {
            const QColor brush = ToQColor(canvas->Brush()->Color());
            // The background is filled only when the handler picked another colour.
            if (canvas->Brush()->Style() != bsClear && brush != ToQColor(view_->Color()))
                painter->fillRect(option.rect, brush);
            // The handler's font colour reaches Qt's drawing through the palette of this row's
            // copied options.
            opt.palette.setColor(QPalette::Text, ToQColor(canvas->Font()->Color()));
        }
        // Runs on both outcomes of the handler, because the context ends with this block.
        canvas->SetHandle(nullptr);
    }
    // The handler drew the row itself, so neither the cells nor the grid lines are added.
    if (!defaultDraw)
        return;
    QTreeView::drawRow(painter, opt, index);
    if (view_->GridLines()) {
        painter->save();
        painter->setPen(ToQColor(clBtnFace));
        const int bottom = option.rect.bottom();
        painter->drawLine(option.rect.left(), bottom, option.rect.right(), bottom);
        for (int c = 0; c < header()->count(); ++c) {
            // The line takes the last pixel of the section: one at position 100 with a width of 50
            // gets its line at 149.
            const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
            painter->drawLine(x, option.rect.top(), x, bottom);
        }
        painter->restore();
    }
}

// The cast holds because the constructor gives the base class a ListHost.
ListHost* HostOf(const TCustomListView* v) {
    return static_cast<ListHost*>(v->Host());
}

} // namespace
} // namespace vcl::detail

using vcl::detail::HostOf;

// ---- TListSubItems -----------------------------------------------------------

void TListSubItems::Check(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
}

int TListSubItems::Add(const AnsiString& s) {
    // Like the other changes to the sub-items, this ends in a repaint of the owning row.
    items_.push_back(s);
    owner_->Changed();
    return Count() - 1;
}

void TListSubItems::Insert(int index, const AnsiString& s) {
    // An index equal to the count is allowed here and appends, which is why Check is not used.
    if (index < 0 || index > Count())
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, s);
    owner_->Changed();
}

void TListSubItems::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
    owner_->Changed();
}

void TListSubItems::Clear() {
    items_.clear();
    owner_->Changed();
}

// Returns a reference into the list, valid only until the sub-items next change.
const AnsiString& TListSubItems::Strings(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

void TListSubItems::SetString(int index, const AnsiString& s) {
    Check(index);
    items_[static_cast<std::size_t>(index)] = s;
    owner_->Changed();
}

// ---- TListItem ---------------------------------------------------------------

TListItem::TListItem(TCustomListView* owner) : owner_(owner), subItems_(this) {}

// Does nothing visible for an item that is not in the list, since RowChanged then finds no row.
void TListItem::Changed() {
    owner_->RowChanged(this);
}

void TListItem::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Changed();
}

void TListItem::SetImageIndex(int index) {
    imageIndex_ = index;
    Changed();
}

void TListItem::SetSelected(bool value) {
    // Goes through the control, which deselects the other row and raises the events.
    owner_->SelectItem(this, value);
}

bool TListItem::Focused() const {
    // Focus is not stored in the item: it is the tree's current row.
    return owner_->ItemFocused() == this;
}

void TListItem::SetFocused(bool value) {
    if (value)
        owner_->SetItemFocused(this);
    else if (Focused())
        owner_->SetItemFocused(nullptr);
}

int TListItem::Index() const {
    // Searched afresh on each call, so the answer stays right after inserting, deleting and
    // sorting.
    return owner_->Items()->IndexOf(this);
}

void TListItem::MakeVisible(bool) {
    const int row = Index();
    if (row >= 0)
        HostOf(owner_)->tree->scrollTo(HostOf(owner_)->model->index(row, 0));
}

void TListItem::Update() {
    Changed();
}

void TListItem::Delete() {
    // Destroys this object, so the caller must not use the item afterwards.
    owner_->Items()->Delete(Index());
}

// ---- TListItems --------------------------------------------------------------

int TListItems::Count() const {
    return static_cast<int>(owner_->items_.size());
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    return owner_->items_[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
    if (index < 0 || index > Count())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    auto* host = HostOf(owner_);
    // Qt may adjust selection and current row while rows are inserted. The raised counter keeps
    // that from reaching OnSelectItem.
    ++owner_->syncing_;
    host->model->BeginInsert(index);
    owner_->items_.insert(owner_->items_.begin() + index, std::make_unique<TListItem>(owner_));
    host->model->EndInsert();
    --owner_->syncing_;
    // The item is held by a pointer of its own, so the returned address stays valid when the
    // vector grows or is sorted, until the item is deleted.
    return owner_->items_[static_cast<std::size_t>(index)].get();
}

// Deleting rows raises no selection event.
void TListItems::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    auto* host = HostOf(owner_);
    ++owner_->syncing_;
    // The row is announced while the item still exists, and the vector changes only between this
    // call and EndRemove.
    host->model->BeginRemove(index);
    owner_->items_.erase(owner_->items_.begin() + index);
    host->model->EndRemove();
    // The view may hand a deleted row's selection to the next row: the
    // items' own flags decide.
    owner_->SyncSelection();
    --owner_->syncing_;
}

void TListItems::Clear() {
    auto* host = HostOf(owner_);
    // As with Delete, the selected row vanishes without an event.
    ++owner_->syncing_;
    owner_->items_.clear();
    host->model->Reset();
    --owner_->syncing_;
}

int TListItems::IndexOf(const TListItem* item) const {
    // Compares addresses only, so null or an item of another list gives -1.
    for (int i = 0; i < Count(); ++i)
        if (owner_->items_[static_cast<std::size_t>(i)].get() == item)
            return i;
    return -1;
}

// ---- TListColumn(s) ----------------------------------------------------------

void TListColumn::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    owner_->ColumnsChanged();
}

void TListColumn::SetWidth(int width) {
    width_ = width;
    // The header may not have this section, in which case only the stored width changes. A
    // negative width is shown as 0.
    if (index_ < HostOf(owner_)->header->count())
        HostOf(owner_)->header->resizeSection(index_, std::max(0, width));
}

void TListColumn::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    owner_->ColumnsChanged();
}

int TListColumns::Count() const {
    return static_cast<int>(owner_->columns_.size());
}

TListColumn* TListColumns::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    return owner_->columns_[static_cast<std::size_t>(index)].get();
}

TListColumn* TListColumns::Add() {
    // The new column's index is the count before it is added, so the first column gets 0.
    owner_->columns_.push_back(std::make_unique<TListColumn>(owner_, Count()));
    owner_->ColumnsChanged();
    return owner_->columns_.back().get();
}

void TListColumns::Clear() {
    owner_->columns_.clear();
    owner_->ColumnsChanged();
}

// ---- TCustomListView ---------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::detail::ListHost(this)), canvas_(std::make_unique<TCanvas>()) {
    // Needs the finished base class and the item and column vectors, which the model reads as soon
    // as it joins the tree.
    HostOf(this)->Install();
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
    SetColor(clWindow);
    ColorChanged();
    // Comes after the colour, because hiding the selection copies the palette's base colour.
    SetHideSelection(true);
    UpdateRowHeight();
}

TCustomListView::~TCustomListView() {
    // Never lowered again, so selection signals during the teardown reach no handler.
    ++syncing_;
    auto* host = HostOf(this);
    host->Detach();
    // The model must turn empty before the items go, or a late request from the tree would still
    // read this control.
    host->model->Release();
    OnCustomDrawItem = nullptr;
    items_.clear();
}

void TCustomListView::ColumnsChanged() {
    auto* host = HostOf(this);
    ++syncing_;
    // The reset comes first because it rebuilds the header's sections. The stored widths and the
    // selection are then put back.
    host->model->Reset();
    for (const auto& c : columns_)
        host->header->resizeSection(c->Index(), std::max(0, c->Width()));
    SyncSelection();
    --syncing_;
    InvalidateHeader();
}

void TCustomListView::RowChanged(TListItem* item) {
    // An item outside the list gives -1 and is ignored.
    const int row = itemsFacade_.IndexOf(item);
    if (row >= 0)
        HostOf(this)->model->RowChanged(row);
}

void TCustomListView::SetGridLines(bool value) {
    gridLines_ = value;
    HostOf(this)->tree->viewport()->update();
}

void TCustomListView::SetHideSelection(bool value) {
    hideSelection_ = value;
    QTreeView* tree = HostOf(this)->tree;
    QPalette pal = tree->palette();
    // The selection is kept but painted in the normal row colours while the tree is inactive, so
    // it seems to vanish until the focus returns.
    if (value) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Inactive, QPalette::Text));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(clHighlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(clHighlightText));
    }
    pal.setColor(QPalette::Active, QPalette::Highlight, ToQColor(clHighlight));
    pal.setColor(QPalette::Active, QPalette::HighlightedText, ToQColor(clHighlightText));
    tree->setPalette(pal);
}

void TCustomListView::SetShowColumnHeaders(bool value) {
    showColumnHeaders_ = value;
    HostOf(this)->header->setVisible(value);
}

void TCustomListView::SetSmallImages(TImageList* images) {
    smallImages_ = images;
    // With no images the previous icon size stays, which does no harm as no icons are delivered
    // then.
    if (images)
        HostOf(this)->tree->setIconSize(QSize(images->Width(), images->Height()));
    // The height has to be updated before Relayout, which makes the tree measure with it.
    UpdateRowHeight();
    HostOf(this)->model->Relayout();
}

void TCustomListView::UpdateRowHeight() {
    vcl::detail::RegisterApplicationFonts();
    const QFontMetrics fm(vcl::detail::ToQFont(*Font()));
    // The font's line height plus 4, or the image height if larger. A 13-pixel font gives 17,
    // which a 16-pixel image leaves alone and a 32-pixel image raises to 32.
    int h = fm.height() + 4;
    if (smallImages_)
        h = std::max(h, smallImages_->Height());
    HostOf(this)->delegate->rowHeight = h;
}

void TCustomListView::FontChanged() {
    TWinControl::FontChanged();
    UpdateRowHeight();
    HostOf(this)->model->Relayout();
}

void TCustomListView::ColorChanged() {
    QTreeView* tree = HostOf(this)->tree;
    QPalette pal = tree->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    tree->setPalette(pal);
}

TListItem* TCustomListView::Selected() const {
    // Reads the items' flags, not the tree's selection, so the answer holds even while the two are
    // being brought into line.
    for (const auto& item : items_)
        if (item->selected_)
            return item.get();
    return nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
    if (item)
        SelectItem(item, true);
    else
        ClearSelection();
}

void TCustomListView::ClearSelection() {
    if (TListItem* item = Selected())
        SelectItem(item, false);
}

// One selected row: selecting deselects the old row first; both raise
// OnSelectItem.
void TCustomListView::SelectItem(TListItem* item, bool selected) {
    if (!item || item->selected_ == selected) {
        // No event is raised when nothing changes, but the tree may have moved its own highlight,
        // so it is set back to match the flags.
        SyncSelection();
        return;
    }
    if (selected) {
        for (const auto& other : items_)
            if (other.get() != item && other->selected_) {
                // The old row's flag falls before its event, and the new row's flag rises only
                // later. A handler asking for Selected() at this moment gets null.
                other->selected_ = false;
                RowChanged(other.get());
                if (OnSelectItem)
                    OnSelectItem(this, other.get(), false);
            }
    }
    item->selected_ = selected;
    RowChanged(item);
    // The tree is brought into line before the event, so the handler finds flags and highlight in
    // agreement.
    SyncSelection();
    if (OnSelectItem)
        OnSelectItem(this, item, selected);
}

void TCustomListView::SyncSelection() {
    auto* host = HostOf(this);
    // A counter rather than a flag, because this also runs inside callers such as Delete that have
    // already raised it and still need it afterwards.
    ++syncing_;
    QItemSelection selection;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->selected_) {
            const int row = static_cast<int>(i);
            // Selects the full width of the row, matching the tree's row-wise selection.
            selection.select(host->model->index(row, 0),
                             host->model->index(row, host->model->columnCount({}) - 1));
        }
    // Replaces the whole selection. With no flagged item the new one is empty and the highlight
    // disappears.
    host->tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    --syncing_;
}

TListItem* TCustomListView::ItemFocused() const {
    const QModelIndex current = HostOf(this)->tree->currentIndex();
    // The current index can be missing or beyond the rows, and both mean that no item has the
    // focus.
    if (!current.isValid() || current.row() >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<std::size_t>(current.row())].get();
}

void TCustomListView::SetItemFocused(TListItem* item) {
    auto* host = HostOf(this);
    ++syncing_;
    const int row = item ? itemsFacade_.IndexOf(item) : -1;
    // NoUpdate moves the focus without touching the selection. Null, or an item not in the list,
    // clears the current row.
    host->tree->selectionModel()->setCurrentIndex(
        row >= 0 ? host->model->index(row, 0) : QModelIndex(), QItemSelectionModel::NoUpdate);
    --syncing_;
}

int TCustomListView::ItemIndex() const {
    TListItem* item = Selected();
    return item ? itemsFacade_.IndexOf(item) : -1;
}

bool TCustomListView::AlphaSort() {
    std::vector<TListItem*> order;
    order.reserve(items_.size());
    for (const auto& item : items_)
        order.push_back(item.get());
    // Remembered as an item, not a row, because the sort changes the row numbers.
    TListItem* focused = ItemFocused();
    // Sort a copy: a comparison that throws leaves the rows as they were.
    std::stable_sort(order.begin(), order.end(), [this](TListItem* a, TListItem* b) {
        // A negative result puts a before b. Items that compare equal keep their present order, as
        // the sort is stable.
        int compare = 0;
        if (OnCompare)
            OnCompare(this, a, b, 0, compare);
        else
            compare = CompareText(a->Caption(), b->Caption());
        return compare < 0;
    });
    std::vector<std::unique_ptr<TListItem>> sorted;
    sorted.reserve(items_.size());
    // Moves the ownership over in the sorted order. Entries already moved from are null and match
    // no later pointer.
    for (TListItem* p : order)
        for (auto& owned : items_)
            if (owned.get() == p) {
                sorted.push_back(std::move(owned));
                break;
            }
    auto* host = HostOf(this);
    ++syncing_;
    // A layout change rather than a reset, announced before the vector is replaced, so the header
    // keeps its sections and widths.
    emit host->model->layoutAboutToBeChanged();
    items_ = std::move(sorted);
    emit host->model->layoutChanged();
    // The selection is rebuilt from the flags, which moved along with their items.
    SyncSelection();
    --syncing_;
    SetItemFocused(focused);
    return true;
}

void TCustomListView::InvalidateHeader() {
    // The header paints its own captions and has a viewport separate from the rows, so it needs
    // its own repaint.
    HostOf(this)->header->viewport()->update();
}

void TCustomListView::ColClick(TListColumn* column) {
    if (OnColumnClick)
        OnColumnClick(this, column);
}

void TCustomListView::DrawColumnHeader(TListColumn* column, TCanvas* canvas, const TRect& rect) {
    TRect r = rect;
    // Five pixels stay free on both sides: a section 60 wide leaves 50 for the caption, and one of
    // 10 or less shows none.
    r.left += 5;
    r.right -= 5;
    if (r.IsEmpty())
        return;
    const UINT align = column->Alignment() == taRightJustify ? DT_RIGHT
                       : column->Alignment() == taCenter     ? DT_CENTER
                                                             : DT_LEFT;
    // Handle() also selects the font that paintSection has just set. A caption that is too long
    // ends in an ellipsis, and an ampersand is drawn as it stands.
    DrawText(canvas->Handle(), column->Caption(), r,
             align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
