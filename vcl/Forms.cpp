// TCustomForm, TForm, TFrame.

#include "vcl/Forms.h"

#include "vcl/FirstFrame.h"
#include "vcl/WidgetHost.h"
#include "vcl/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace vcl::detail {

// Ties each form to a top-level Qt widget and carries it from first showing to closing. Events
// from the widget arrive in FormHost, which turns a close request into the form's Close and writes
// moves and sizes back through SetBounds. In the other direction the form pushes its flags,
// geometry, visibility and title to the widget. ShowModal runs a nested event loop and leaves its
// address in modalLoop_, through which SetModalResult and the destructor end it. A form can be
// deleted while shown, so ShowModal and Release watch the widget through a QPointer.
class FormHost : public WidgetHost {
public:
    explicit FormHost(TWinControl* control) : WidgetHost(control) {
        new HostedWidget<QWidget>(this, nullptr, Qt::Window);
    }

    void PaintEvent(QPaintEvent* e) override {
        WidgetHost::PaintEvent(e);
        if (auto* form = dynamic_cast<TCustomForm*>(control_))
            form->firstFrame_->Painted();
    }

protected:
    bool Filter(QEvent* e, bool& result) override;
};

namespace {

// Moves a window with the mouse while the left button is held, where the
// windowing system offers no move of its own.
class WindowDrag : public QObject {
public:
    explicit WindowDrag(QWidget* window) : window_(window), start_(QCursor::pos()) {
        origin_ = window->pos();
        // Filtering on the application catches mouse events wherever they go, even when the
        // pointer is over another widget.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(e);
            // A move without the left button means the release was never seen, so the drag ends
            // here too. Deletion is deferred because the filter is still running.
            if (!(me->buttons() & Qt::LeftButton) || !window_) {
                deleteLater();
                return false;
            }
            // Measured from the two fixed starting points, so rounding cannot add up. With the
            // window at (100, 100), the press at (500, 300) and the pointer now at (520, 290), it
            // goes to (120, 90).
            window_->move(origin_ + (me->globalPosition().toPoint() - start_));
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease)
            deleteLater();
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint start_;
    QPoint origin_;
};

} // namespace

bool FormHost::Filter(QEvent* e, bool& result) {
    if (e->type() == QEvent::Close) {
        // The class library decides: a modal form ends with mrCancel,
        // another form runs its close handlers. Qt never closes it.
        e->ignore();
        if (auto* form = dynamic_cast<TCustomForm*>(control_))
            Guard(form, [&] { form->Close(); });
        result = true;
        return true;
    }
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && Widget()->isVisible()) {
        // Moved or sized by the user or the window manager: Left and Top
        // follow, so a box centred on the form and the form shown again
        // use where it really is.
        const QRect g = Widget()->geometry();
        if (auto* form = dynamic_cast<TCustomForm*>(control_))
            Guard(form, [&] { form->SetBounds(g.x(), g.y(), g.width(), g.height()); });
    }
    return false;
}

void StartWindowDrag(QWidget* window) {
    if (!window)
        return;
    // The handle is null until the native window exists, and startSystemMove answers false where
    // the platform has no such move. Either case falls through to WindowDrag, which deletes
    // itself.
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
        return;
    new WindowDrag(window);
}

} // namespace vcl::detail

// ---- TCustomForm -------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
    : TCustomForm(AOwner, new vcl::detail::FormHost(this)) {}

TCustomForm::TCustomForm(TComponent* AOwner, vcl::detail::WidgetHost* host)
    : TWinControl(AOwner, host), firstFrame_(std::make_shared<vcl::detail::FirstFrameWait>()) {
    vcl::detail::SetWindowTopLevel(Handle(), true);
    SetVisible(false);
    SetColor(clBtnFace);
    ApplyWindowFlags();
}

TCustomForm::~TCustomForm() {
    if (modalLoop_) {
        // Makes exec return in ShowModal, which checks its widget pointer before it touches any
        // member of the form.
        static_cast<QEventLoop*>(modalLoop_)->exit(0);
        modalLoop_ = nullptr;
    }
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

bool TCustomForm::Showing() const {
    return Visible() && vcl::detail::WidgetOf(this) && vcl::detail::WidgetOf(this)->isVisible();
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (QWidget* w = vcl::detail::WidgetOf(this);
        w && (borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin))
        w->setFixedSize(Width(), Height());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (borderStyle_ == style)
        return;
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags() {
    QWidget* w = vcl::detail::WidgetOf(this);
    if (!w)
        return;
    // Read before setWindowFlags, which hides the widget; without the show at the end, a style
    // change would make a visible form vanish.
    const bool shown = w->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (borderStyle_ == bsDialog)
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    else if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
        flags = Qt::Tool;
    w->setWindowFlags(flags);
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) {
        // Lifts the limits an earlier fixed-size style left behind.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else
        w->setFixedSize(Width(), Height());
    w->setGeometry(Left(), Top(), Width(), Height());
    if (shown)
        w->show();
}

TWindowState TCustomForm::WindowState() const {
    // Tested before maximized because Qt can report both at once; such a window counts as
    // minimized.
    if (vcl::detail::WidgetOf(this) && vcl::detail::WidgetOf(this)->isMinimized())
        return wsMinimized;
    if (vcl::detail::WidgetOf(this) && vcl::detail::WidgetOf(this)->isMaximized())
        return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState state) {
    QWidget* w = vcl::detail::WidgetOf(this);
    if (!w)
        return;
    if (state == wsMinimized)
        w->showMinimized();
    else if (state == wsMaximized)
        w->showMaximized();
    else if (Visible())
        w->showNormal();
}

// Applies Position once, so later showings keep the place the user chose. On a 1920 x 1080 screen
// a 400 x 300 form centres at (760, 390). The main form itself, or any form when there is no main
// form, falls back from poMainFormCenter to the screen's centre.
void TCustomForm::PlaceOnFirstShow() {
    if (placed_)
        return;
    placed_ = true;
    TControl* centreOn = nullptr;
    if (position_ == poMainFormCenter && Application && Application->MainForm() != this)
        centreOn = Application->MainForm();
    if (position_ == poScreenCenter || (position_ == poMainFormCenter && !centreOn)) {
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(),
                  Height());
    } else if (centreOn) {
        SetBounds(centreOn->Left() + (centreOn->Width() - Width()) / 2,
                  centreOn->Top() + (centreOn->Height() - Height()) / 2, Width(), Height());
    }
}

void TCustomForm::ApplyVisible() {
    QWidget* w = vcl::detail::WidgetOf(this);
    if (!w)
        return;
    if (Visible()) {
        PlaceOnFirstShow();
        w->setGeometry(Left(), Top(), Width(), Height());
        w->show();
    } else {
        w->hide();
        firstFrame_->GiveUp();
    }
}

bool TCustomForm::HoldUntilFirstFrame(std::function<void()> call) {
    return Showing() && firstFrame_->Hold(std::move(call));
}

void TCustomForm::TextChanged() {
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->setWindowTitle(vcl::detail::ToQString(Caption()));
}

void TCustomForm::DefaultHandler(TMessage& message) {
    // The Win32 idiom for dragging a window by its client area: a handler sends a caption press,
    // and the move starts from here.
    if (message.Msg == WM_NCLBUTTONDOWN && message.WParam == HTCAPTION) {
        vcl::detail::StartWindowDrag(vcl::detail::WidgetOf(this));
        return;
    }
    if (message.Msg == WM_CLOSE) {
        Close();
        return;
    }
    TWinControl::DefaultHandler(message);
}

void TCustomForm::SetModalResult(int result) {
    // Stored even when no loop runs yet, so a result set while ShowModal is still showing the form
    // is not lost.
    modalResult_ = result;
    if (modalLoop_ && result != mrNone)
        static_cast<QEventLoop*>(modalLoop_)->exit(0);
}

int TCustomForm::ShowModal() {
    if (Visible() || modalLoop_)
        throw EInvalidOperation("Cannot make a visible window modal");
    QPointer<QWidget> widget = vcl::detail::WidgetOf(this);
    modalResult_ = mrNone;
    widget->setWindowModality(Qt::ApplicationModal);
    Application->PushModal(this);
    QEventLoop loop;
    // Whatever ends the loop (a result, the form being destroyed) takes the form off the modal list
    // and never leaves a pointer to the finished loop behind.
    struct ModalScope {
        TCustomForm* form;
        QPointer<QWidget> widget;
        ~ModalScope() {
            Application->PopModal(form);
            if (!widget)
                return; // destroyed while shown: nothing of it is left to touch
            form->modalLoop_ = nullptr;
            // An exception leaving a destructor would end the process.
            try {
                form->SetVisible(false);
            } catch (...) {
            }
            widget->setWindowModality(Qt::NonModal);
        }
    } scope{this, widget};
    SetVisible(true);
    modalLoop_ = &loop;
    for (;;) {
        // Skipped when a result was set during showing; exec would otherwise wait for an exit that
        // has already been asked for.
        if (modalResult_ == mrNone && !Application->Terminated())
            loop.exec(QEventLoop::DialogExec);
        if (!widget)
            return mrCancel; // destroyed while shown
        if (Application->Terminated() && modalResult_ == mrNone)
            modalResult_ = mrCancel;
        if (modalResult_ == mrNone)
            continue;
        // A close handler that fails is reported like any event handler's
        // failure; the form stays open with no result.
        TCloseAction action = caHide;
        try {
            if (!CloseQuery())
                action = caNone;
            else
                DoClose(action);
        } catch (...) {
            Application->HandleException(this);
            action = caNone;
        }
        // A refused close clears the result and runs the loop again, except when the application
        // is terminating, which overrides the refusal.
        if (action == caNone && !Application->Terminated()) {
            modalResult_ = mrNone;
            continue;
        }
        // Deletion waits for a later turn of the event loop, so modalResult_ can still be read
        // below.
        if (action == caFree)
            Release();
        break;
    }
    return modalResult_;
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::Close() {
    if (modalLoop_) {
        // Handlers are not asked here: ShowModal asks them once the loop has ended, so they run
        // once per attempt.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // For the main form, any action other than caNone ends the application, and the form is
    // neither hidden nor released here.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release() {
    QPointer<QWidget> guard = vcl::detail::WidgetOf(this);
    TCustomForm* self = this;
    // The zero timer fires after the current handlers have returned. The widget stands in for the
    // form's lifetime: after two calls to Release, the first timer deletes the form and the second
    // finds the guard null.
    QTimer::singleShot(0, qApp, [guard, self] {
        if (guard)
            delete self;
    });
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clBtnFace);
}
