/*
 * Builds a throwaway Qt menu from a tree of menu items at each popup and runs the picked item's
 * click after that menu has closed. Popup fires OnPopup first, so a handler can still change the
 * tree, then Build copies captions and states into Qt actions. A pick comes back through one
 * pointer, and the click waits for the event loop, where the set of living items is checked first.
 */
#include "vcl/Menus.h"

#include "vcl/QtBridge.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// Menu items alive now (main thread), so a click queued for an item that was
// destroyed meanwhile is dropped.
std::set<const TMenuItem*>& LiveItems() {
    // Never freed, so items destroyed during program exit can still erase themselves.
    static auto* live = new std::set<const TMenuItem*>;
    return *live;
}

void Build(QMenu* menu, TMenuItem* parent, TMenuItem*& chosen) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        const QString text = vcl::detail::ToQString(item->Caption());
        if (item->Count() > 0) {
            Build(menu->addMenu(text), item, chosen);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(item->Enabled());
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        // The recursion levels share Popup's local variable, so a pick in a submenu arrives there
        // too; it stays null if the menu is dismissed.
        QObject::connect(action, &QAction::triggered, [&chosen, item] { chosen = item; });
    }
}

} // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
    LiveItems().insert(this);
}

TMenuItem::~TMenuItem() {
    LiveItems().erase(this);
    // Sub-items are not deleted here; they only lose the pointer to a parent that is going away.
    for (TMenuItem* child : items_)
        child->parent_ = nullptr;
    if (parent_)
        parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item->parent_ == this)
        return;
    // An item sits under one parent at a time, so it leaves the old list before joining this one.
    if (item->parent_)
        item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) {
        items_.erase(it);
        item->parent_ = nullptr;
    }
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Click() {
    if (enabled_ && OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup)
        OnPopup(this);
    QMenu menu;
    TMenuItem* chosen = nullptr;
    Build(&menu, items_, chosen);
    menu.exec(QPoint(x, y));
    if (!chosen)
        return;
    QTimer::singleShot(0, [chosen] {
        if (LiveItems().count(chosen))
            vcl::detail::Guard(chosen, [chosen] { chosen->Click(); });
    });
}
