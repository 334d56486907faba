// Window handles, the main-thread message pump, SendMessage, PostMessage and
// window timers.

#include "vcl/Messages.h"

#include "platform/WinSync.h"
#include "vcl/PostedHandOver.h"
#include "vcl/QtBridge.h"
#include "vcl/WindowRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

// What a handle stands for. The widget pointer turns null by itself when Qt deletes the widget, so
// a lookup then answers null instead of a dangling address.
struct WindowEntry {
    TWndMethod proc;
    bool topLevel = false;
    QPointer<QWidget> widget;
};

// A message sent from another thread: the sender waits for `done` or its own
// stop event; whoever moves `state` away from Pending first decides whether
// the message is delivered.
struct SendRequest {
    enum : int { Pending, Taken, Cancelled };
    std::atomic<int> state{Pending};
    LRESULT result = 0;
    // Manual-reset and initially unset. The sender and the queued event share the request, so this
    // handle stays open until both have let go, even if the sender leaves early.
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~SendRequest() { CloseHandle(done); }
};

// Two separate event types let customEvent tell which struct it holds before it casts.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct MessageEvent : QEvent {
    MessageEvent(HWND w, UINT m, WPARAM wp, LPARAM lp, std::shared_ptr<SendRequest> r)
        : QEvent(kMessageEvent), window(w), msg(m), wParam(wp), lParam(lp), request(std::move(r)) {}
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // Null for a posted message; set when a sender is waiting for the reply.
    std::shared_ptr<SendRequest> request;
};

// A call queued for the main thread by another thread.
struct CallEvent : QEvent {
    explicit CallEvent(std::function<void()> c) : QEvent(kCallEvent), call(std::move(c)) {}
    std::function<void()> call;
};

// Maps handles to window entries, under a mutex because any thread may ask. A handle is a counter
// value, not an address: the first window gets 0x1001, the next 0x1002, so the handle of a removed
// window does not pass to the next one.
class Registry {
public:
    // Never destroyed: windows of static objects unregister during exit.
    static Registry& Instance() {
        static Registry* registry = new Registry;
        return *registry;
    }

    HWND Add(TWndMethod proc, bool topLevel, QWidget* widget) {
        std::lock_guard lock(mutex_);
        const auto id = ++last_;
        entries_[id] = WindowEntry{std::move(proc), topLevel, widget};
        return reinterpret_cast<HWND>(id);
    }
    void Remove(HWND w) {
        std::lock_guard lock(mutex_);
        entries_.erase(Key(w));
    }
    bool Contains(HWND w) {
        std::lock_guard lock(mutex_);
        return entries_.count(Key(w)) != 0;
    }
    bool Find(HWND w, WindowEntry& out) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(Key(w));
        if (it == entries_.end())
            return false;
        // The entry is copied out so the lock is free before the window procedure runs. That
        // procedure may itself register windows or send messages, which would lock this
        // non-recursive mutex again.
        out = it->second;
        return true;
    }
    void SetTopLevel(HWND w, bool topLevel) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(Key(w));
        if (it != entries_.end())
            it->second.topLevel = topLevel;
    }
    // Returns a snapshot in order of creation. A window removed while a broadcast is under way is
    // still in the list, but DeliverMessage no longer finds it and skips it.
    std::vector<HWND> TopLevel() {
        std::lock_guard lock(mutex_);
        std::vector<HWND> out;
        for (const auto& [id, e] : entries_)
            if (e.topLevel)
                out.push_back(reinterpret_cast<HWND>(id));
        return out;
    }
    HWND OfWidget(const QWidget* widget) {
        std::lock_guard lock(mutex_);
        for (const auto& [id, e] : entries_)
            if (e.widget == widget)
                return reinterpret_cast<HWND>(id);
        return nullptr;
    }

private:
    static std::uintptr_t Key(HWND w) { return reinterpret_cast<std::uintptr_t>(w); }
    std::mutex mutex_;
    std::uintptr_t last_ = 0x1000;
    std::map<std::uintptr_t, WindowEntry> entries_;
};

// Lives in the main thread; receives posted and sent messages and owns the
// window timers.
class Pump : public QObject {
public:
    static Pump* Instance() {
        static QPointer<Pump> pump;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        if (!pump) {
            pump = new Pump;
            // Qt requires parent and child to live in the same thread, so the move comes before
            // setParent. The application then deletes the pump, which clears the QPointer.
            pump->moveToThread(app->thread());
            pump->setParent(app);
        }
        return pump;
    }

    void SetTimer(HWND w, UINT_PTR id, UINT ms) {
        // A new key yields a null entry, and the reference lets the new timer be stored straight
        // into the map. For an existing id the timer and its connection are kept, and start only
        // restarts it with the new interval.
        QTimer*& timer = timers_[{w, id}];
        if (!timer) {
            timer = new QTimer(this);
            QObject::connect(timer, &QTimer::timeout, this, [this, w, id] {
                // A window unregistered from another thread leaves its timers behind; each one
                // removes itself here at its next tick.
                if (!Registry::Instance().Contains(w)) {
                    KillTimer(w, id);
                    return;
                }
                vcl::detail::DeliverMessage(w, WM_TIMER, id, 0);
            });
        }
        timer->start(static_cast<int>(ms));
    }
    bool KillTimer(HWND w, UINT_PTR id) {
        auto it = timers_.find({w, id});
        if (it == timers_.end())
            return false;
        it->second->stop();
        // Deletion is deferred because this can run inside the timer's own timeout signal, or from
        // a WM_TIMER handler that it called.
        it->second->deleteLater();
        timers_.erase(it);
        return true;
    }
    void KillTimers(HWND w) {
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->first.first == w) {
                it->second->stop();
                it->second->deleteLater();
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
    }

protected:
    void customEvent(QEvent* event) override {
        // Has to come before anything in the event is read.
        vcl::detail::MarkTakenByMainThread();
        if (event->type() == kCallEvent) {
            static_cast<CallEvent*>(event)->call();
            return;
        }
        if (event->type() != kMessageEvent)
            return;
        auto* m = static_cast<MessageEvent*>(event);
        if (m->request) {
            int expected = SendRequest::Pending;
            // Only one side can move the state away from Pending. Once it is Taken, a sender that
            // stops waiting no longer prevents delivery.
            if (!m->request->state.compare_exchange_strong(expected, SendRequest::Taken))
                return; // the sender gave up
        }
        LRESULT result = 0;
        if (m->window == HWND_BROADCAST) {
            for (HWND w : Registry::Instance().TopLevel())
                vcl::detail::DeliverMessage(w, m->msg, m->wParam, m->lParam);
        } else {
            result = vcl::detail::DeliverMessage(m->window, m->msg, m->wParam, m->lParam);
        }
        if (m->request) {
            // The result is stored before the event is set, since the sender reads it as soon as
            // it wakes. For a broadcast it stays 0.
            m->request->result = result;
            SetEvent(m->request->done);
        }
    }

private:
    // Has no lock: SetTimer and KillTimer pass calls from other threads to the main thread, and
    // UnregisterWindow skips the timers when called elsewhere.
    std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers_;
};

// Qt owns a posted event from here on.
bool PostToPump(std::unique_ptr<QEvent> event) {
    // Without an application object there is no pump; the event is then freed by its unique_ptr
    // and the caller gets false.
    Pump* pump = Pump::Instance();
    if (!pump)
        return false;
    vcl::detail::MarkPostedToMainThread();
    QCoreApplication::postEvent(pump, event.release());
    return true;
}

bool Post(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<SendRequest> request) {
    return PostToPump(std::make_unique<MessageEvent>(w, msg, wParam, lParam, std::move(request)));
}

// Posts and waits for the main thread to handle the message, or for the
// calling thread's stop event (which is left set for the thread's own loop).
LRESULT PostAndWait(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto request = std::make_shared<SendRequest>();
    if (!Post(w, msg, wParam, lParam, request)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    HANDLE stop = GetCurrentThreadStopEvent();
    // The stop event comes first because the wait reports the lowest signalled index: if the reply
    // is ready at the same moment, stop still wins and the answer is 0.
    const HANDLE handles[2] = {stop, request->done};
    const DWORD r = stop ? WaitForMultipleObjects(2, handles, FALSE, INFINITE)
                         : WaitForSingleObject(request->done, INFINITE);
    if (stop && r == WAIT_OBJECT_0) {
        int expected = SendRequest::Pending;
        // Fails if the main thread has already taken the request. The handler then runs to its end
        // and writes its result into the shared request, which nobody reads.
        request->state.compare_exchange_strong(expected, SendRequest::Cancelled);
        // If the stop event is auto-reset, the wait has just cleared it, so it is set again.
        SetEvent(stop);
        return 0;
    }
    return request->result;
}

} // namespace

namespace vcl {

bool IsMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Before the application object exists every thread counts as the main one, so SendMessage
    // calls the procedure directly instead of looking for a pump.
    return !app || app->thread() == QThread::currentThread();
}

void DeliverBroadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
    // On the main thread the broadcast is only queued, so the call returns before any window has
    // seen it. Another thread waits until all windows have handled it, or until its stop event.
    if (IsMainThread())
        Post(HWND_BROADCAST, msg, wParam, lParam, nullptr);
    else
        PostAndWait(HWND_BROADCAST, msg, wParam, lParam);
}

} // namespace vcl

namespace vcl::detail {

HWND RegisterWindow(TWndMethod proc, bool topLevel, QWidget* widget) {
    return Registry::Instance().Add(std::move(proc), topLevel, widget);
}

void UnregisterWindow(HWND window) {
    // The handle goes first, so a message still queued for this window finds no entry and is
    // dropped.
    Registry::Instance().Remove(window);
    if (Pump* pump = Pump::Instance(); pump && vcl::IsMainThread())
        pump->KillTimers(window);
}

void SetWindowTopLevel(HWND window, bool topLevel) {
    Registry::Instance().SetTopLevel(window, topLevel);
}

QWidget* WidgetOfWindow(HWND window) {
    WindowEntry e;
    return Registry::Instance().Find(window, e) ? e.widget.data() : nullptr;
}

HWND WindowOfWidget(const QWidget* widget) {
    return Registry::Instance().OfWidget(widget);
}

void StartMessagePump() {
    Pump::Instance();
}

void PostToMainThread(std::function<void()> call) {
    // Without an application object the call is dropped and never runs.
    PostToPump(std::make_unique<CallEvent>(std::move(call)));
}

LRESULT DeliverMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowEntry e;
    // Covers windows destroyed while their message was queued, and entries registered without a
    // procedure.
    if (!Registry::Instance().Find(window, e) || !e.proc)
        return 0;
    TMessage m{msg, wParam, lParam, 0};
    // If the procedure throws, Guard keeps the exception from reaching Qt, and the caller gets
    // whatever Result held by then, 0 if it was not set.
    Guard(nullptr, [&] { e.proc(m); });
    return m.Result;
}

} // namespace vcl::detail

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Tested before IsWindow, because the broadcast handle is a fixed value and not a registered
    // window.
    if (window == HWND_BROADCAST) {
        vcl::DeliverBroadcast(msg, wParam, lParam);
        return 0;
    }
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (vcl::IsMainThread())
        return vcl::detail::DeliverMessage(window, msg, wParam, lParam);
    return PostAndWait(window, msg, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window != HWND_BROADCAST && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // TRUE means queued, not handled; the window may be gone by the time the message is delivered.
    return Post(window, msg, wParam, lParam, nullptr) ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
    return window && Registry::Instance().Contains(window);
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

HWND AllocateHWnd(TWndMethod method) {
    // Registered as top-level with no widget, so the hidden window receives broadcasts too.
    return vcl::detail::RegisterWindow(std::move(method), true, nullptr);
}

void DeallocateHWnd(HWND window) {
    vcl::detail::UnregisterWindow(window);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*) {
    if (!IsWindow(window))
        return 0;
    Pump* pump = Pump::Instance();
    if (!pump)
        return 0;
    if (vcl::IsMainThread())
        pump->SetTimer(window, id, milliseconds);
    else
        vcl::detail::PostToMainThread(
            [pump, window, id, milliseconds] { pump->SetTimer(window, id, milliseconds); });
    // From another thread the id is returned before the timer has been started.
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Pump* pump = Pump::Instance();
    if (!pump)
        return FALSE;
    if (vcl::IsMainThread())
        return pump->KillTimer(window, id) ? TRUE : FALSE;
    vcl::detail::PostToMainThread([pump, window, id] { pump->KillTimer(window, id); });
    // Here TRUE only says that the request was passed on; whether such a timer existed is not
    // known yet.
    return TRUE;
}

BOOL GetCursorPos(TPoint* point) {
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    *point = {p.x(), p.y()};
    return TRUE;
}
