// The application object: Qt set-up, fonts, the message loop, exception
// reporting and the notices from outside; and the screen object.

#include "vcl/Forms.h"

#include "platform/Broadcast.h"
#include "platform/DeviceEvents.h"
#include "platform/ProcessEnd.h"
#include "platform/TerminationSignals.h"
#include "platform/TextEscape.h"
#include "platform/ThreadPlacement.h"
#include "platform/WinMessages.h"
#include "vcl/ApplicationFonts.h"
#include "vcl/Classes.h"
#include "vcl/DisplayWatch.h"
#include "vcl/QtBridge.h"
#include "vcl/WidgetHost.h"
#include "vcl/WindowRegistry.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TApplication applicationObject;
TScreen screenObject;

int qtArgc = 1;
char qtArgv0[] = "Torvane";
char* qtArgv[] = {qtArgv0, nullptr};

// Qt's messages while the Qt application is made, held until it stands: a
// fatal one means no platform could be set up (the display went away after
// it was tried), and Qt would abort with a core; the process ends with one
// line and status 1 instead, as when the display is missing from the start.
struct EarlyQtMessage {
    QtMsgType type;
    QString text;
};
std::vector<EarlyQtMessage> earlyQtMessages;
QtMessageHandler laterQtHandler = nullptr;

void HoldEarlyQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        earlyQtMessages.push_back({type, text});
        return;
    }
    // Qt's own fatal text advises reinstalling the program, which is never
    // the cure here: the line names what Qt said went wrong before it.
    const QString cause = earlyQtMessages.empty() ? text : earlyQtMessages.front().text;
    const std::string firstLine = cause.section(QLatin1Char('\n'), 0, 0).toStdString();
    std::fprintf(stderr, "%s: cannot use the display %s: %s\n", program_invocation_short_name,
                 TApplication::DisplayShown().c_str(), platform::EscapeControls(firstLine).c_str());
    platform::BeginProcessEnd(1);
    platform::EndProcessNow();
}

std::unique_ptr<QApplication> MakeQtApplication() {
    laterQtHandler = qInstallMessageHandler(HoldEarlyQtMessage);
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(laterQtHandler);
    const QMessageLogContext context;
    for (const EarlyQtMessage& message : earlyQtMessages)
        laterQtHandler(message.type, context, message.text);
    earlyQtMessages.clear();
    return app;
}

} // namespace

TApplication* Application = &applicationObject;
TScreen* Screen = &screenObject;

struct TApplication::Impl {
    std::unique_ptr<QApplication> ownApp;
    std::unique_ptr<platform::BroadcastListener> broadcasts;
    std::unique_ptr<platform::DeviceEventListener> deviceEvents;
    std::vector<TCustomForm*> modal;
    std::thread fontLoader;
    vcl::detail::ApplicationFontSet preparedFonts; // written by fontLoader
    bool tahomaFound = false;
    std::thread busConnector;
    // The window of the last foreground request, until the loop turns.
    HWND foregroundRequest = nullptr;
    std::function<bool()> activationSource;
    QSocketNotifier* signalNotifier = nullptr; // a child of the Qt application
    std::function<void(int)> signalHandler;
    std::function<void()> abandonHandler;
    bool abandoned = false;

    static void Join(std::thread& thread) {
        if (thread.joinable())
            thread.join();
    }
};

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

// Runs during static destruction, when Qt's own statics may be gone: the
// program destroys its forms before that (DestroyComponents at the end of
// its entry point), and the Qt application is left to the process's end.
// Forms still alive then belong to an exit from inside the loop
// (ExitWithForms): they are left, never destroyed.
TApplication::~TApplication() {
    Impl::Join(impl_->fontLoader);
    Impl::Join(impl_->busConnector);
    StopListening();
    if (impl_->abandoned) {
        // Kept reachable, so leak checkers take them for what they are.
        static auto* const leftAtExit = new std::vector<TComponent*>;
        while (ComponentCount() > 0) {
            TComponent* const last = Components(ComponentCount() - 1);
            RemoveComponent(last);
            leftAtExit->push_back(last);
        }
        (void)impl_->ownApp.release();
        return;
    }
    if (handle_)
        DeallocateHWnd(handle_);
    if (impl_->ownApp)
        TThread::SetMainThreadRunner(nullptr);
    (void)impl_->ownApp.release();
}

void TApplication::SetAbandonHandler(std::function<void()> handler) {
    impl_->abandonHandler = std::move(handler);
}

bool TApplication::Abandoned() const {
    return impl_->abandoned;
}

// Registered once the Qt application exists, so it runs at exit before the
// static objects made up to then (this object among them) are destroyed.
void TApplication::WatchForExitWithForms() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(&TApplication::ExitWithForms); });
}

// At a normal end the entry point has destroyed the forms before exit runs;
// forms still alive mean the process is exiting from inside the platform.
void TApplication::ExitWithForms() {
    TApplication* const self = Application;
    if (self->ComponentCount() == 0 || self->impl_->abandoned)
        return;
    self->impl_->abandoned = true;
    // Qt's X11 layer ends the process with status 1 when its display is
    // gone; a thread held in a library call does not hold that end up.
    platform::BeginProcessEnd(1);
    // exit() from another thread: the main thread still runs and owns what
    // would be stopped here.
    if (!vcl::IsMainThread())
        return;
    TThread::AbandonMainThreadCalls();
    if (self->impl_->signalNotifier)
        self->impl_->signalNotifier->setEnabled(false);
    self->StopListening();
    if (self->impl_->abandonHandler) {
        try {
            self->impl_->abandonHandler();
        } catch (...) {
            std::fprintf(stderr, "Exception while ending without the display\n");
        }
    }
}

// A signal asking the program to end reaches the main thread as a readable
// pipe; the loop then ends the way the program chose, as for any request.
void TApplication::HandleTerminationSignals(std::function<void(int signal)> handler) {
    impl_->signalHandler = std::move(handler);
    if (impl_->signalNotifier)
        return;
    const int fd = platform::CatchTerminationSignals();
    if (fd < 0)
        return;
    // Owned by the Qt application, which is left to the process's end.
    impl_->signalNotifier =
        new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(impl_->signalNotifier, &QSocketNotifier::activated, [this] {
        const int signal = platform::TakeTerminationSignal();
        if (signal == 0)
            return;
        vcl::detail::Guard(nullptr, [this, signal] {
            if (impl_->signalHandler)
                impl_->signalHandler(signal);
            else
                Terminate();
        });
    });
}

// Fontconfig builds its configuration once per process and safely across
// threads; the Qt font database takes the finished one when it first needs a
// font. Reading it and querying the program's own font files takes about as
// long as setting up the Qt application, so the two overlap.
void TApplication::PrepareFonts() {
    if (impl_->fontLoader.joinable() || QCoreApplication::instance())
        return;
    impl_->fontLoader = std::thread([impl = impl_.get()] {
        FcInit();
        impl->preparedFonts = vcl::detail::FindApplicationFonts();
        vcl::detail::AddApplicationFontsToFontconfig(impl->preparedFonts.files);
    });
    platform::MoveOffCallersCpu(impl_->fontLoader);
}

bool TApplication::Initialized() const {
    return QApplication::instance() != nullptr;
}

void TApplication::Initialize() {
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        impl_->ownApp = MakeQtApplication();
        // Qt's own connection now keeps the server up; the check's one
        // watches for the display's loss.
        vcl::WatchDisplayLoss(std::move(displayProbe_));
        QApplication::setQuitOnLastWindowClosed(false);
        ConnectSessionBusAhead();
    }
    // Before anything measures text: Qt must not read its font list while
    // the loader still adds to fontconfig's.
    if (impl_->fontLoader.joinable()) {
        Impl::Join(impl_->fontLoader);
        impl_->tahomaFound = !impl_->preparedFonts.files.empty();
        vcl::detail::AdoptPreparedApplicationFonts(std::move(impl_->preparedFonts));
    }
    vcl::detail::StartMessagePump();
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Only where Tahoma is missing (or not looked for yet): Qt takes a
    // substitute as a fallback family too, and then sorts every installed
    // font for further fallbacks the first time it loads the font, which
    // otherwise waits until a character is missing from it.
    if (!impl_->tahomaFound)
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    TThread::SetMainThreadRunner([](std::function<void()> call) {
        vcl::detail::PostToMainThread([call] { vcl::detail::Guard(nullptr, call); });
    });
    WatchForExitWithForms();
    terminated_ = false;
}

// Qt's accessibility bridge connects to the session bus the first time a
// widget reports a change, which happens while the main window is being
// built, and waits for the bus there. Connecting on a thread as soon as the
// Qt application exists lets that wait overlap the window's construction.
// Headless platforms (tests, offscreen rendering) have no bridge. Without a
// bus address the bus library looks for a bus by starting a helper process;
// forked while the window is being built on other threads, that child can
// hang on a lock held at the fork, so then the bridge asks as before.
void TApplication::ConnectSessionBusAhead() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    impl_->busConnector = std::thread([] { (void)QDBusConnection::sessionBus(); });
}

void TApplication::Run() {
    if (!QApplication::instance())
        Initialize();
    if (mainForm_ && ShowMainForm)
        mainForm_->Show();
    vcl::detail::RegisterApplicationFonts();
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    for (TCustomForm* form : impl_->modal)
        form->SetModalResult(mrCancel);
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

HWND TApplication::Handle() {
    if (!handle_)
        handle_ = AllocateHWnd([](TMessage& m) { m.Result = 0; });
    return handle_;
}

void TApplication::Restore() {
    if (mainForm_ && vcl::detail::WidgetOf(mainForm_) &&
        vcl::detail::WidgetOf(mainForm_)->isMinimized())
        vcl::detail::WidgetOf(mainForm_)->showNormal();
}

void TApplication::Minimize() {
    if (mainForm_)
        mainForm_->SetWindowState(wsMinimized);
}

void TApplication::BringToFront() {
    if (mainForm_ && vcl::detail::WidgetOf(mainForm_) && mainForm_->Visible()) {
        vcl::detail::WidgetOf(mainForm_)->raise();
        vcl::detail::WidgetOf(mainForm_)->activateWindow();
    }
}

void TApplication::PushModal(TCustomForm* form) {
    impl_->modal.push_back(form);
}

void TApplication::PopModal(TCustomForm* form) {
    auto& m = impl_->modal;
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        if (*it == form) {
            m.erase(std::next(it).base());
            break;
        }
}

void TApplication::HandleException(TObject* Sender) {
    vcl::detail::HandleCurrentException(Sender);
}

void TApplication::ReportException(TObject* Sender, const Exception& E) {
    const AnsiString line = AnsiString("Exception ") + E.ClassName() + ": " + E.Message();
    if (exceptionLog_)
        exceptionLog_(line);
    else
        std::fprintf(stderr, "%s\n", platform::EscapeControls(line.str()).c_str());
    if (OnException) {
        try {
            OnException(Sender, E);
        } catch (...) {
            std::fprintf(stderr, "Exception in the application's exception handler\n");
        }
        return;
    }
    ShowException(E);
}

void TApplication::ShowException(const Exception& E) {
    AnsiString text = E.Message();
    if (!text.IsEmpty() && text[text.Length()] > '.')
        text += '.';
    const AnsiString title = Title.IsEmpty() ? AnsiString("Torvane") : Title;
    if (exceptionBox_) {
        exceptionBox_(title, text);
        return;
    }
    if (!QApplication::instance())
        return;
    QMessageBox box(QMessageBox::Critical, vcl::detail::ToQString(title),
                    vcl::detail::ToQString(text), QMessageBox::Ok);
    box.exec();
}

bool TApplication::ListenForNotices(const AnsiString& channel, bool kernelDeviceEvents) {
    StopListening();
    impl_->broadcasts = std::make_unique<platform::BroadcastListener>(
        [](const platform::BroadcastMessage& m) {
            vcl::DeliverBroadcast(m.message, static_cast<WPARAM>(m.wParam),
                                  static_cast<LPARAM>(m.lParam));
        },
        channel.str());
    if (kernelDeviceEvents)
        impl_->deviceEvents =
            std::make_unique<platform::DeviceEventListener>([](const platform::DeviceEvent&) {
                vcl::DeliverBroadcast(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            });
    return impl_->broadcasts->IsListening();
}

DWORD TApplication::ListenError() const {
    return impl_->broadcasts ? impl_->broadcasts->Error() : 0;
}

AnsiString TApplication::ListenErrorText() const {
    return impl_->broadcasts ? AnsiString(impl_->broadcasts->ErrorText()) : AnsiString();
}

void TApplication::StopListening() {
    impl_->broadcasts.reset();
    impl_->deviceEvents.reset();
}

namespace vcl::detail {

void HandleCurrentException(TObject* sender) noexcept {
    try {
        try {
            throw;
        } catch (const EAbort&) {
            // The silent exception: nothing to report.
        } catch (const Exception& e) {
            Application->ReportException(sender, e);
        } catch (const std::exception& e) {
            Application->ReportException(sender, Exception(e.what()));
        } catch (...) {
            Application->ReportException(sender, Exception(""));
        }
    } catch (...) {
        std::fprintf(stderr, "Exception while reporting an exception\n");
    }
}

} // namespace vcl::detail

// ---- TScreen -----------------------------------------------------------------

int TScreen::Width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor_ == cursor)
        return;
    if (cursor_ != crDefault)
        QApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor_ != crDefault)
        QApplication::setOverrideCursor(QCursor(vcl::detail::ToQtCursor(cursor_)));
}

// ---- foreground and capture --------------------------------------------------

namespace {

// The foreground window while another program is in front: a value the window
// registry never hands out.
const HWND kOtherProgramsWindow = reinterpret_cast<HWND>(~std::uintptr_t{0} - 1);

} // namespace

bool TApplication::Active() const {
    if (impl_->foregroundRequest)
        return true;
    if (impl_->activationSource)
        return impl_->activationSource();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

HWND TApplication::ForegroundWindow() {
    if (!Active())
        return kOtherProgramsWindow;
    if (impl_->foregroundRequest && IsWindow(impl_->foregroundRequest))
        return impl_->foregroundRequest;
    QWidget* active = QApplication::activeWindow();
    const HWND window = active ? vcl::detail::WindowOfWidget(active) : nullptr;
    // Active, yet no window of the registry has the focus (a pop-up menu, a
    // box of Qt's own): the program is in front all the same.
    return window ? window : Handle();
}

bool TApplication::RequestForeground(HWND window) {
    if (!IsWindow(window))
        return false;
    QWidget* w = vcl::detail::WidgetOfWindow(window);
    if (!w && window == Handle() && mainForm_)
        w = vcl::detail::WidgetOf(mainForm_);
    if (w && w->isVisible()) {
        w->window()->raise();
        w->window()->activateWindow();
    }
    // Until the loop turns, the system has not answered the request yet: the
    // program counts as in front. After that its activation tells.
    const bool pending = impl_->foregroundRequest != nullptr;
    impl_->foregroundRequest = window;
    if (!pending && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [impl = impl_.get()] { impl->foregroundRequest = nullptr; });
    return true;
}

void TApplication::SetActivationSource(std::function<bool()> source) {
    impl_->activationSource = std::move(source);
}

BOOL SetForegroundWindow(HWND window) {
    return Application->RequestForeground(window) ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
    return Application->ForegroundWindow();
}
