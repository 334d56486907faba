#pragma once
// Forms, frames, the application object and the screen.
//
// A modal form runs its own event loop until its ModalResult is set; closing
// it any other way (its title-bar button, Close) answers mrCancel (2).

#include "vcl/Controls.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

namespace vcl::detail {
class FirstFrameWait;
class FormHost;
} // namespace vcl::detail

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    bool Showing() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    // Kept for the layouts that set it; the client area is the whole form.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width) { borderWidth_ = width; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    // Shows the form and runs a loop until ModalResult is set; returns it.
    virtual int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    // Closes: a modal form ends with mrCancel; another form asks OnCloseQuery
    // and OnClose (default action caHide; the main form's close ends the
    // application unless the action is caNone).
    void Close();
    virtual bool CloseQuery();
    // Deletes the form once the events in progress are done.
    void Release();
    // While the form is showing and its first frame is not on the screen
    // yet, holds call until it is (at most about a second, or until the form
    // is hidden) and returns true; calls held so run in the order they were
    // held. Otherwise returns false and the caller goes on at once.
    bool HoldUntilFirstFrame(std::function<void()> call);

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    TCustomForm(TComponent* AOwner, vcl::detail::WidgetHost* host);
    void ApplyVisible() override;
    void TextChanged() override;
    void DefaultHandler(TMessage& message) override;
    virtual void DoClose(TCloseAction& action);

private:
    friend class vcl::detail::FormHost;
    void ApplyWindowFlags();
    void PlaceOnFirstShow();

    TFormBorderStyle borderStyle_ = bsSizeable;
    int borderWidth_ = 0;
    TPosition position_ = poDesigned;
    int modalResult_ = mrNone;
    void* modalLoop_ = nullptr;
    bool placed_ = false;
    std::shared_ptr<vcl::detail::FirstFrameWait> firstFrame_;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner);
};

// A frame: a container placed on a form or on another frame.
class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* AOwner);
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Whether windows can be made: for the X11 platform (Qt's choice unless
    // QT_QPA_PLATFORM names another) the display DISPLAY names must accept a
    // connection. False with the reason in problem (one sentence) when not:
    // Initialize would then end the process the way Qt does, with a core.
    // Before the Qt application exists the connection made to find out is
    // held until Initialize has made Qt's own: an X server started without
    // -noreset resets when its last client leaves, and Qt connecting right
    // then would find no display.
    bool DisplayReachable(AnsiString* problem = nullptr);
    // DisplayReachable, then Initialize, within bound: a display that takes
    // the connection but never answers would hold either for good. Once the
    // bound passes, reportOverdue runs (on a thread of its own) and the
    // process ends with status 1. True at once when Qt already stands.
    bool OpenDisplay(std::chrono::milliseconds bound, const std::function<void()>& reportOverdue,
                     AnsiString* problem = nullptr);
    // The display the windows would go to, quoted and with its control
    // characters escaped, for a line that names it.
    static std::string DisplayShown();
    // Creates the Qt application when none exists, registers the fonts
    // (Tahoma from fonts-wine when present, Arial resolved to Liberation
    // Sans), and installs the thread class's main-thread runner.
    void Initialize();
    // True once the Qt application exists.
    bool Initialized() const;
    // Loads the font configuration and the program's own fonts on a thread
    // of its own, so that they are ready when the first window measures
    // text; call it first thing in the program, before Initialize, which
    // waits for it once the Qt application is made.
    void PrepareFonts();
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();

    TCustomForm* MainForm() const { return mainForm_; }
    void SetMainForm(TCustomForm* form) { mainForm_ = form; }
    template <class T> void CreateForm(T*& reference) {
        reference = new T(this);
        if (!mainForm_)
            mainForm_ = reference;
    }
    AnsiString Title;
    AnsiString HelpFile;
    bool ShowMainForm = true;
    // The application's own window (a hidden window); foreground requests for
    // it bring the main form forward.
    HWND Handle();
    void Restore();
    void Minimize();
    void BringToFront();

    // Whether this program is the one in front: the system has activated it,
    // or a foreground request of its own (SetForegroundWindow) was made
    // since the message loop last turned. The stand-in honours every such
    // request, but the system activates a window only on a later turn of the
    // loop, and a program without a visible window not at all.
    bool Active() const;
    // The foreground window as GetForegroundWindow answers it: a window of
    // this program while it is in front, else a handle that names no window
    // of this program (another program's).
    HWND ForegroundWindow();
    // SetForegroundWindow: raises and activates the window's form when it is
    // shown; false for a handle that is no window of this program.
    bool RequestForeground(HWND window);
    // Tests: replaces how the system's activation of the program is read
    // (empty: Qt's application state).
    void SetActivationSource(std::function<bool()> source);

    // Reports the exception being handled (call inside a catch block): it is
    // logged, then passed to OnException or shown in the exception box.
    void HandleException(TObject* Sender);
    void ReportException(TObject* Sender, const Exception& E);
    // The exception box: the message (ending in a period) under the title.
    void ShowException(const Exception& E);
    TExceptionEvent OnException;

    using ExceptionBox = std::function<void(const AnsiString& title, const AnsiString& text)>;
    using ExceptionLog = std::function<void(const AnsiString& line)>;
    // Replace the box (tests record it) and the log (the program's debug
    // log); an empty function restores the default (a message box; standard
    // error).
    void SetExceptionBox(ExceptionBox box) { exceptionBox_ = std::move(box); }
    void SetExceptionLog(ExceptionLog log) { exceptionLog_ = std::move(log); }

    // Feeds device-change and power notices, and registered messages from
    // other instances, to every top-level window: from the per-user channel
    // of that name and, when asked, from the kernel's device events.
    // Returns false when the channel cannot be listened on; ListenError()
    // then tells why as a system error code, ListenErrorText() in a sentence.
    bool ListenForNotices(const AnsiString& channel, bool kernelDeviceEvents);
    DWORD ListenError() const;
    AnsiString ListenErrorText() const;
    void StopListening();

    // Forms currently running a modal loop (the innermost last).
    void PushModal(TCustomForm* form);
    void PopModal(TCustomForm* form);

    // From now on SIGTERM and SIGHUP (a session manager ending the session,
    // "kill") no longer end the process at once: each reaches handler on the
    // main thread through the message loop, with the signal's number (an
    // empty handler ends the loop: Terminate). Call after Initialize.
    void HandleTerminationSignals(std::function<void(int signal)> handler);

    // The process can end from inside the platform while the forms still
    // exist: Qt's X11 layer calls exit() when the connection to the display
    // breaks, from within the message loop. At such an exit the forms are
    // left as they are (the platform under their widgets is gone; touching
    // them would crash), calls queued for the main thread are no longer
    // served, and this handler runs on the main thread before any static
    // object goes: it stops what runs on other threads and touches no
    // window.
    void SetAbandonHandler(std::function<void()> handler);
    // True once the process began to exit with forms still alive.
    bool Abandoned() const;

private:
    void ConnectSessionBusAhead();
    void WatchForExitWithForms();
    static void ExitWithForms();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    TCustomForm* mainForm_ = nullptr;
    std::shared_ptr<void> displayProbe_; // see DisplayReachable
    bool terminated_ = false;
    HWND handle_ = nullptr;
    ExceptionBox exceptionBox_;
    ExceptionLog exceptionLog_;
};

class TScreen : public TComponent {
public:
    TScreen() : TComponent(nullptr) {}
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }
    TCursor Cursor() const { return cursor_; }
    // A cursor other than crDefault overrides every control's cursor.
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
};

// The class library's application and screen objects.
extern TApplication* Application;
extern TScreen* Screen;
