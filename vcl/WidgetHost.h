#pragma once
// Internal: the widget behind a windowed control. Qt events become the class
// library's messages here and go through the control's WindowProc; the
// control's default handling hands the original event back to the widget.

#include "vcl/Controls.h"
#include "vcl/QtBridge.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;

namespace vcl::detail {

Qt::CursorShape ToQtCursor(TCursor cursor);

class WidgetHost {
public:
    // The control takes over (Bind) once it is constructed; until then every
    // event goes straight to the widget.
    explicit WidgetHost(TWinControl* control) : owner_(control) {}
    virtual ~WidgetHost();
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    void Attach(QWidget* widget, std::function<bool(QEvent*)> baseEvent,
                std::function<void(QPaintEvent*)> basePaint);
    QWidget* Widget() const { return widget_; }
    TWinControl* Control() const { return control_; }
    TWinControl* Owner() const { return owner_; }
    void Bind() { control_ = owner_; }
    // The control is going away: events go straight to the widget from now.
    void Detach() { control_ = nullptr; }

    bool Event(QEvent* e);
    virtual void PaintEvent(QPaintEvent* e);
    // Default handling of the message being dispatched: the widget's own
    // processing of the Qt event it came from, or of one built from it.
    virtual void Default(TMessage& m);

    void SetTrackLeave(bool on) { trackLeave_ = on; }
    // The widget paints itself (a native control), not the stand-in.
    bool PaintsNatively() const { return nativePaint_; }
    void ForgetControl(TControl* control);
    // Client coordinates of a point of the widget.
    virtual QPoint ToClient(QPoint widgetPoint) const { return widgetPoint; }
    virtual QWidget* MouseWidget() const { return widget_; }
    // Routes a mouse event (of the widget or of a viewport) as a message.
    bool RouteMouse(QMouseEvent* e);

protected:
    // Subclass hook for other events; true when it decided the result.
    virtual bool Filter(QEvent*, bool&) { return false; }
    bool Base(QEvent* e) { return base_(e); }
    void BasePaint(QPaintEvent* e) { basePaint_(e); }
    bool Route(QEvent* e, TMessage& m);
    // For widgets whose own font handling is costly (a combo box builds its
    // drop-down list, an edit lays out its text): a font change reaches the
    // widget's own handling only once it first shows, as one change. The
    // font itself is set at once; only the widget's reaction waits.
    bool HoldFontChangeUntilShown(QEvent* e, bool& result);
    void UpdateHover(QPoint clientPoint);
    // The Qt event behind the message being dispatched, once: the caller
    // takes over its default processing.
    QEvent* TakeCurrent(UINT msg);

    TWinControl* owner_;
    TWinControl* control_ = nullptr;
    QPointer<QWidget> widget_;
    bool nativePaint_ = false;

private:
    struct Current {
        QEvent* event;
        UINT msg;
        bool ran;
        bool result;
    };
    std::function<bool(QEvent*)> base_;
    std::function<void(QPaintEvent*)> basePaint_;
    Current* current_ = nullptr;
    bool trackLeave_ = false;
    bool shownOnce_ = false;
    bool fontChangeHeld_ = false;
    TControl* hover_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The widget that stands for a windowed control (the stand-in and tests).
inline QWidget* WidgetOf(const TWinControl* control) {
    return control && control->Host() ? control->Host()->Widget() : nullptr;
}

// A Qt widget class whose events go through a host.
template <class BaseWidget> class HostedWidget : public BaseWidget {
public:
    template <class... A>
    explicit HostedWidget(WidgetHost* host, A&&... args)
        : BaseWidget(std::forward<A>(args)...), host_(host) {
        host->Attach(
            this, [this](QEvent* e) { return BaseWidget::event(e); },
            [this](QPaintEvent* e) { BaseWidget::paintEvent(e); });
        this->setMouseTracking(true);
    }
    ~HostedWidget() override { host_ = nullptr; }
    void Unhost() { host_ = nullptr; }

protected:
    bool event(QEvent* e) override { return host_ ? host_->Event(e) : BaseWidget::event(e); }
    void paintEvent(QPaintEvent* e) override {
        if (host_)
            host_->PaintEvent(e);
        else
            BaseWidget::paintEvent(e);
    }

    WidgetHost* host_;
};

} // namespace vcl::detail
