// Qt events into class-library messages and back.

#include "vcl/WidgetHost.h"

#include "vcl/WindowRegistry.h"

#include <QMouseEvent>

#include <utility>

namespace vcl::detail {

Qt::CursorShape ToQtCursor(TCursor cursor) {
    switch (cursor) {
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crCross:
        return Qt::CrossCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crNone:
        return Qt::BlankCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// With control_ cleared first, an event that still arrives during the deletion goes to the
// widget's own handling. widget_ is a QPointer, so if Qt has already deleted the widget, the
// delete acts on null.
WidgetHost::~WidgetHost() {
    control_ = nullptr;
    delete widget_.data();
}

// Called by the HostedWidget constructor. The callbacks name BaseWidget's functions explicitly, so
// running them does not lead back into Event or PaintEvent.
void WidgetHost::Attach(QWidget* widget, std::function<bool(QEvent*)> baseEvent,
                        std::function<void(QPaintEvent*)> basePaint) {
    widget_ = widget;
    base_ = std::move(baseEvent);
    basePaint_ = std::move(basePaint);
}

// Sends no CM_MOUSELEAVE; it only keeps UpdateHover from later calling Perform on a control that
// is gone.
void WidgetHost::ForgetControl(TControl* control) {
    if (hover_ == control)
        hover_ = nullptr;
}

namespace {

// Win32 numbers each button's messages in the order down, up, double click, so a right release is
// WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP. For a move the base goes unused.
UINT MouseMessageOf(const QMouseEvent* e) {
    UINT base = WM_LBUTTONDOWN;
    if (e->button() == Qt::RightButton)
        base = WM_RBUTTONDOWN;
    else if (e->button() == Qt::MiddleButton)
        base = WM_MBUTTONDOWN;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        return base;
    case QEvent::MouseButtonRelease:
        return base + 1;
    case QEvent::MouseButtonDblClick:
        return base + 2;
    default:
        return WM_MOUSEMOVE;
    }
}

WPARAM KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

// The range is contiguous: the move, then three messages for each of three buttons. Default's
// division by three relies on it, and wheel messages lie beyond it.
bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}

} // namespace

bool WidgetHost::RouteMouse(QMouseEvent* e) {
    const QPoint client = ToClient(e->position().toPoint());
    TMessage m{MouseMessageOf(e), KeysOf(e->buttons(), e->modifiers()),
               MAKELPARAM(client.x(), client.y()), 0};
    if (m.Msg == WM_MOUSEMOVE)
        UpdateHover(client);
    Route(e, m);
    // Accepted whatever Route answered; an ignored mouse event would be passed by Qt to the parent
    // widget and handled there again.
    e->accept();
    return true;
}

// Mouse events become messages, Enter and Leave notify the control and then still reach the
// widget, and the rest is offered to Filter first. Without a bound, living control everything goes
// to the widget.
bool WidgetHost::Event(QEvent* e) {
    TWinControl* c = control_;
    if (!c || c->Destroying())
        return base_(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (MouseWidget() != widget_)
            return base_(e);
        return RouteMouse(static_cast<QMouseEvent*>(e));
    case QEvent::Enter:
        Guard(c, [&] { c->Perform(CM_MOUSEENTER, 0, 0); });
        return base_(e);
    case QEvent::Leave: {
        // The negative position means outside, so a hovered child gets its leave before the
        // control does.
        UpdateHover({-1, -1});
        // A handler may destroy the control and this host with it. The local weak pointer can be
        // tested without touching a member; once it has expired, base_ and trackLeave_ must not be
        // used.
        std::weak_ptr<int> alive = alive_;
        Guard(c, [&] { c->Perform(CM_MOUSELEAVE, 0, 0); });
        if (!alive.lock())
            return true;
        if (trackLeave_) {
            // The request is good for one leave. Clearing it before the message lets a handler ask
            // for tracking again.
            trackLeave_ = false;
            Guard(c, [&] { c->Perform(WM_MOUSELEAVE, 0, 0); });
            if (!alive.lock())
                return true;
        }
        return base_(e);
    }
    default: {
        bool result = false;
        if (Filter(e, result))
            return result;
        return base_(e);
    }
    }
}

// Several font changes before the first show collapse into one flag. At that show a fresh
// FontChange runs before the Show event, which is then left undecided so the caller still
// processes it.
bool WidgetHost::HoldFontChangeUntilShown(QEvent* e, bool& result) {
    if (e->type() == QEvent::FontChange && !shownOnce_) {
        fontChangeHeld_ = true;
        result = true;
        return true;
    }
    if (e->type() == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        if (fontChangeHeld_) {
            fontChangeHeld_ = false;
            QEvent change(QEvent::FontChange);
            base_(&change);
        }
    }
    return false;
}

// Publishes the event for Default and TakeCurrent while WindowProc runs. The record lives on the
// stack and the previous one is put back afterwards, so a nested dispatch leaves the outer one
// intact.
bool WidgetHost::Route(QEvent* e, TMessage& m) {
    TWinControl* c = control_;
    Current cur{e, m.Msg, false, true};
    Current* previous = current_;
    current_ = &cur;
    std::weak_ptr<int> alive = alive_;
    Guard(c, [&] { c->WindowProc(m); });
    if (!alive.lock())
        return true;
    current_ = previous;
    // If nothing ran the default processing, the control consumed the message and the event counts
    // as handled. After TakeCurrent the result keeps its initial true.
    return cur.ran ? cur.result : true;
}

QEvent* WidgetHost::TakeCurrent(UINT msg) {
    if (!current_ || current_->ran || current_->msg != msg)
        return nullptr;
    current_->ran = true;
    return current_->event;
}

void WidgetHost::Default(TMessage& m) {
    // The original Qt event is passed on, so changes a handler made to WParam or LParam have no
    // effect here. Setting ran first keeps a nested call from processing the same event twice.
    if (current_ && !current_->ran && current_->msg == m.Msg) {
        current_->ran = true;
        current_->result = base_(current_->event);
        return;
    }
    if (!IsMouseMessage(m.Msg) || !widget_)
        return;
    // A message that did not come from Qt (sent by code): give the widget an
    // equivalent mouse event.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (m.Msg != WM_MOUSEMOVE) {
        // WM_RBUTTONDBLCLK is 5 past WM_LBUTTONDOWN: offset 2 is a double click, which 1 the right
        // button.
        const UINT offset = (m.Msg - WM_LBUTTONDOWN) % 3;
        const UINT which = (m.Msg - WM_LBUTTONDOWN) / 3;
        button = which == 0 ? Qt::LeftButton : which == 1 ? Qt::RightButton : Qt::MiddleButton;
        type = offset == 0   ? QEvent::MouseButtonPress
               : offset == 1 ? QEvent::MouseButtonRelease
                             : QEvent::MouseButtonDblClick;
    }
    Qt::MouseButtons buttons;
    if (m.WParam & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (m.WParam & MK_RBUTTON)
        buttons |= Qt::RightButton;
    if (m.WParam & MK_MBUTTON)
        buttons |= Qt::MiddleButton;
    // Qt lists the button among those held during a press but no longer at its release, so it is
    // added even if the sender left out its MK_ flag.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        buttons |= button;
    Qt::KeyboardModifiers mods;
    if (m.WParam & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (m.WParam & MK_CONTROL)
        mods |= Qt::ControlModifier;
    const QPointF local(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    QMouseEvent synthetic(type, local, widget_->mapToGlobal(local), button, buttons, mods);
    base_(&synthetic);
}

void WidgetHost::UpdateHover(QPoint client) {
    TWinControl* c = control_;
    if (!c)
        return;
    TControl* target = client.x() < 0 ? nullptr : c->ControlAtPos({client.x(), client.y()}, true);
    if (target != hover_) {
        TControl* old = hover_;
        // Stored before the handlers run, so a nested call for the same target sends no second
        // pair of messages.
        hover_ = target;
        if (old)
            Guard(old, [&] { old->Perform(CM_MOUSELEAVE, 0, 0); });
        if (target)
            Guard(target, [&] { target->Perform(CM_MOUSEENTER, 0, 0); });
    }
    // Set even when the target is unchanged, since its Cursor may have changed meanwhile.
    if (widget_)
        widget_->setCursor(ToQtCursor(hover_ ? hover_->Cursor() : c->Cursor()));
}

void WidgetHost::PaintEvent(QPaintEvent* e) {
    TWinControl* c = control_;
    if (nativePaint_ || !c) {
        basePaint_(e);
        return;
    }
    QPainter painter(widget_);
    painter.setClipRegion(e->region());
    DeviceContext dc;
    dc.painter = &painter;
    Guard(c, [&] { c->PaintWindow(ToHDC(&dc)); });
    // A picture decoded by this paint may now cover the control: the widget
    // learns it after the paint, never during one.
    if (!std::exchange(c->opaqueRecheck_, false) || widget_->isWindow())
        return;
    // Queued with widget_ as context, so Qt drops the call if the widget is destroyed first.
    if (c->CoveredByOpaqueControl() != widget_->testAttribute(Qt::WA_OpaquePaintEvent))
        QMetaObject::invokeMethod(
            widget_,
            [this, alive = std::weak_ptr<int>(alive_)] {
                // The host may be gone by now, so alive is tested before control_ is read;
                // control_ is null after Detach.
                if (alive.lock() && control_)
                    control_->UpdateOpaque();
            },
            Qt::QueuedConnection);
}

} // namespace vcl::detail
