/*
 * Implements events, waits, critical sections, ticks and per-thread state on the C++ library. A
 * wait turns its handles into shared pointers, which keep the events alive if a handle is closed
 * meanwhile, then alternates between trying to consume a signal and sleeping on its own condition
 * variable. SetEvent marks the event and wakes the waiters listed in it. WithEvent looks the
 * handle up first and then holds the same mutex the waits use.
 */
#include "platform/WinSync.h"

#include "platform/HandleTable.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using platform::detail::KernelObject;
using SteadyClock = std::chrono::steady_clock;

// Every event state and every waiter list is guarded by one lock: a wait on
// several events must see and consume their states atomically, and waits are
// short-lived, so a finer scheme would buy nothing.
std::mutex& SyncMutex() {
    static std::mutex mutex;
    return mutex;
}

// One per running wait, living on that wait's stack and listed in each event it waits for, so a
// signal on one of several events is enough to wake it.
struct Waiter {
    std::condition_variable wake;
};

class Event : public KernelObject {
public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    // All members below are used with SyncMutex() held.
    void Set() {
        signalled_ = true;
        // All waiters are woken even for an auto-reset event: the first to run TryConsume takes
        // the signal, the others find it gone and sleep again.
        for (Waiter* waiter : waiters_)
            waiter->wake.notify_one();
    }
    void Reset() { signalled_ = false; }
    bool TryConsume() {
        if (!signalled_)
            return false;
        if (!manualReset_)
            signalled_ = false;
        return true;
    }
    void AddWaiter(Waiter* waiter) { waiters_.push_back(waiter); }
    // Erases every matching entry. A handle passed twice to one wait lists its waiter twice; the
    // first removal takes both and the second finds nothing.
    void RemoveWaiter(Waiter* waiter) { std::erase(waiters_, waiter); }

private:
    const bool manualReset_;
    bool signalled_;
    std::vector<Waiter*> waiters_;
};

thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local HANDLE t_stopEvent = nullptr;

struct TickSource {
    std::mutex mutex;
    std::function<DWORD()> source;
};

TickSource& TheTickSource() {
    static TickSource tick;
    return tick;
}

DWORD SystemTicks() {
    const auto since = SteadyClock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Keeps the low 32 bits, so 4294967297 ms reads as 1. Unsigned differences of two readings
    // stay right across the wrap if less than one full period lies between them.
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
}

// Looks up every handle of a wait; nothing when one of them is not an event.
std::optional<std::vector<std::shared_ptr<Event>>> ResolveEvents(DWORD count,
                                                                 const HANDLE* handles) {
    std::vector<std::shared_ptr<Event>> events;
    events.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto event = platform::detail::LookupAs<Event>(handles[i]);
        if (!event)
            return std::nullopt;
        events.push_back(std::move(event));
    }
    return events;
}

// Removes the waiter from every event it was registered with, on any exit.
class WaiterRegistration {
public:
    WaiterRegistration(const std::vector<std::shared_ptr<Event>>& events, Waiter* waiter)
        : events_(events), waiter_(waiter) {}
    ~WaiterRegistration() {
        if (registered_)
            for (const auto& event : events_)
                event->RemoveWaiter(waiter_);
    }
    WaiterRegistration(const WaiterRegistration&) = delete;
    WaiterRegistration& operator=(const WaiterRegistration&) = delete;

    void Register() {
        if (registered_)
            return;
        for (const auto& event : events_)
            event->AddWaiter(waiter_);
        registered_ = true;
    }

private:
    const std::vector<std::shared_ptr<Event>>& events_;
    Waiter* waiter_;
    bool registered_ = false;
};

DWORD WaitForEvents(const std::vector<std::shared_ptr<Event>>& events, DWORD milliseconds) {
    // Fixed once before the loop, so wake-ups that find no signal do not lengthen the wait. For
    // INFINITE the value is not used.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
    Waiter waiter;
    std::unique_lock lock(SyncMutex());
    // Declared after the lock and therefore destroyed before it is released, so the waiter leaves
    // the lists with SyncMutex() still held. It also goes before the waiter itself, which leaves
    // no event with a dangling pointer.
    WaiterRegistration registration(events, &waiter);
    for (;;) {
        // The lowest index wins: with events 0 and 2 signalled this returns WAIT_OBJECT_0 and
        // leaves event 2 as it was.
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i]->TryConsume())
                return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        // A zero time is a plain poll that neither registers nor sleeps.
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        // The lock is held from the test above until the wait gives it up atomically, so a Set()
        // cannot slip in between unnoticed. Later rounds find the waiter already registered.
        registration.Register();
        if (milliseconds == INFINITE) {
            waiter.wake.wait(lock);
        } else if (waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A signal that raced the time-out still counts.
            for (std::size_t i = 0; i < events.size(); ++i)
                if (events[i]->TryConsume())
                    return WAIT_OBJECT_0 + static_cast<DWORD>(i);
            return WAIT_TIMEOUT;
        }
    }
}

// The action runs with SyncMutex() held, so it must not take that mutex again; it is not
// recursive.
template <typename Action> BOOL WithEvent(HANDLE handle, Action action) {
    const auto event = platform::detail::LookupAs<Event>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(SyncMutex());
    action(*event);
    return TRUE;
}

} // namespace

HANDLE CreateEvent(void* /*attributes*/, BOOL manualReset, BOOL initialState,
                   const char* /*name*/) {
    return platform::detail::RegisterObject(
        std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    return WithEvent(event, [](Event& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
    return WithEvent(event, [](Event& e) { e.Reset(); });
}

BOOL CloseHandle(HANDLE handle) {
    if (!platform::detail::UnregisterObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (waitAll) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    const auto events = ResolveEvents(count, handles);
    if (!events) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return WaitForEvents(*events, milliseconds);
}

// Nothing to do here or in DeleteCriticalSection: the mutex is constructed and destroyed with the
// struct that holds it.
void InitializeCriticalSection(CRITICAL_SECTION* /*section*/) {}
void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.lock();
}
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return section->mutex.try_lock() ? TRUE : FALSE;
}
void LeaveCriticalSection(CRITICAL_SECTION* section) {
    // Must run on the thread that entered, once for each successful enter; the lock becomes free
    // for others at the last one.
    section->mutex.unlock();
}
void DeleteCriticalSection(CRITICAL_SECTION* /*section*/) {}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
    TickSource& tick = TheTickSource();
    std::function<DWORD()> source;
    {
        std::lock_guard lock(tick.mutex);
        // Copied under the lock but called outside it, so a source may itself call SetTickSource
        // without a deadlock, and a slow one does not hold up other threads.
        source = tick.source;
    }
    return source ? source() : SystemTicks();
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

void SetCurrentThreadStopEvent(HANDLE event) {
    // Stores the handle only; closing it is left to the caller.
    t_stopEvent = event;
}
HANDLE GetCurrentThreadStopEvent() {
    return t_stopEvent;
}

namespace platform {

void SetTickSource(std::function<DWORD()> source) {
    TickSource& tick = TheTickSource();
    std::lock_guard lock(tick.mutex);
    tick.source = std::move(source);
}

} // namespace platform
