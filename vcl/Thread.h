#pragma once
// The class library's thread class over std::thread.
//
// Starting: C++ cannot run code after the most derived constructor the way the
// class library does, and a thread started from TThread's own constructor
// could call Execute before the derived object exists. So a class constructed
// with createSuspended = false ends its constructor with AfterConstruction(),
// which starts the thread; with createSuspended = true the owner calls Start()
// (or Resume()) when it wants the thread to run. A class that starts its
// thread in its constructor is final for the same reason.
//
// Stopping is always cooperative: no forced termination exists. Terminate()
// only sets Terminated(); Execute must watch it (or a stop event of its own)
// and return. The destructor requests Terminate and joins, but it runs after
// the derived destructor, so a derived class whose Execute uses its own
// members must stop the thread and wait for it in its own destructor.
//
// Main thread: OnTerminate and Synchronize run on the main thread through the
// runner installed with SetMainThreadRunner (the visual part posts to the
// event loop). A WaitFor on the main thread keeps serving those calls, so a
// thread that synchronises while the main thread waits for it cannot deadlock.
// Without a runner the call runs on the calling thread.

#include "vcl/AnsiString.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TThread {
public:
    using TNotifyEvent = std::function<void(TThread*)>;
    using MainThreadRunner = std::function<void(std::function<void()>)>;

    explicit TThread(bool createSuspended);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    // Starts a thread constructed running; the most derived constructor calls
    // it last. Does nothing for a suspended thread or one already started.
    void AfterConstruction();
    // Starts a suspended thread; EThread when it was started already.
    void Start();
    // Starts the thread when it has not run yet.
    void Resume();

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Suspended() const { return !started_; }
    // True once Execute has returned and OnTerminate has run.
    bool Finished() const { return finished_; }

    // Waits up to ms milliseconds (0xFFFFFFFF: without bound) for the thread
    // to finish; true when it has. A never-started thread counts as finished.
    bool WaitFor(std::uint32_t ms);

    // Set both before the thread starts. With FreeOnTerminate the thread
    // deletes its object itself after OnTerminate ran; nobody else may then
    // touch the object.
    std::atomic<bool> FreeOnTerminate{false};
    TNotifyEvent OnTerminate;

    // An exception that escaped Execute; null when none did.
    std::exception_ptr FatalException() const { return fatalException_; }

    // Installs (or with an empty function removes) the runner that moves a
    // call to the main thread; the thread that installs it is the main thread.
    static void SetMainThreadRunner(MainThreadRunner runner);
    // The main thread serves no more calls: the process is ending without
    // its message loop (its windows may not be touched), so a thread that
    // asks for the main thread from now on waits until the process is gone,
    // and the main thread's own waits no longer run queued calls.
    static void AbandonMainThreadCalls();
    // Runs call on the main thread and waits for it; an exception it throws
    // comes back to the caller. Runs directly on the main thread itself or
    // when no runner is installed.
    static void Synchronize(std::function<void()> call);
    // Runs the calls queued for the main thread; the runner's posted call
    // invokes it. Call only on the main thread.
    static void CheckSynchronize();

protected:
    virtual void Execute() = 0;

private:
    void Launch();
    void Run();

    std::mutex launchMutex_;
    std::thread thread_;
    const bool createSuspended_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::exception_ptr fatalException_;
};
