#pragma once
// The device detection thread. It detects the adapter once at start, again
// 3000 ms after the last device-change notice, and after every return from
// standby; it keeps the list of detected devices (none or one) and tells the
// main window when that list changed or was cleared (ncDeviceEvent).
//
// Notices and the detection timer belong to a hidden window of the main
// thread; the thread itself only waits for its detect and stop events and
// runs the passes. The core knows no windows: the window comes from a maker
// the caller hands in (core/DetectWindow.h makes the class library's one),
// and tests hand in a window with a clock of their own.

#include "core/NotifySink.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "platform/WinTypes.h"
#include "vcl/Classes.h"
#include "vcl/Messages.h"
#include "vendor/include/VantorWLTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The hidden window of the detection: it hands every message to the
// procedure it was made with, on the main thread, and owns the timers.
class IDetectWindow {
public:
    virtual ~IDetectWindow() = default;
    // Starts timer id, or restarts it when it runs; WM_TIMER with the id
    // follows after ms. Callable from any thread: the timer itself is always
    // handled on the main thread.
    virtual void SetTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillTimer(UINT_PTR id) = 0;
};
// The window procedure: true when the message was handled (its Result set);
// the window gives every other message the default processing.
using DetectWndProc = std::function<bool(TMessage&)>;
using DetectWindowMaker = std::function<std::unique_ptr<IDetectWindow>(DetectWndProc)>;

// What a detection thread works with; the defaults are the program's own
// objects and times (tests scale them down).
struct DetectContext {
    DetectWindowMaker MakeWindow; // required
    COrvelLib* Lib = &OrvelLib;
    CQVGlobalVar* Global = &GlobalVar;
    UINT DetectDelay = 3000; // ms from the last notice to the pass
    DWORD StopBound = 2000;  // ms the destructor waits before it logs and waits on
};

// The detected devices: none or one.
using TDevInfoList = std::vector<TDevInfo>;

// Final, as every thread class whose constructor starts its thread: the
// thread would otherwise run while a derived part is still being built.
class CThrdDetect final : public TThread {
public:
    // Main thread. Makes the hidden window and asks for the first pass, which
    // runs as soon as the thread has started. mainForm receives the
    // notifications and must outlive the thread.
    CThrdDetect(INotifySink* mainForm, DetectContext context);
    // Main thread. Stops the thread and waits until it has ended (it is never
    // killed), then destroys the window and the list.
    ~CThrdDetect() override;

    static constexpr UINT_PTR DetectTimerId = 1;
    static constexpr int MaxHWIDs = 16;

    const HANDLE StopEvent;   // auto-reset; also ends the library-lock wait
    const HANDLE DetectEvent; // auto-reset; one detection pass

    // The window procedure (main thread).
    bool WndProc(TMessage& message);
    // Restarts the detection timer; from any thread.
    void StartDetectTimer();
    void OnTimer(UINT_PTR id);
    // A return from standby: the list is emptied and reported cleared, and a
    // pass follows the detection delay later.
    void OnResume();

    // Copies of the detected devices (main thread).
    void GetDevList(TDevInfoList& out);
    void ClearDevList();

    // Set by the engine while it applies a profile: device-change notices are
    // dropped. Clearing it restarts the detection timer.
    void SetSkipDetect(bool value);
    bool SkipDetect() const { return skipDetect_; }

    // One detection pass (detection thread).
    void DetectDevices();
    // Probes the configured hardware identifiers in order and appends the
    // first adapter found; false when the library lock could not be taken
    // (the thread is stopping).
    bool EnumDetectDev(TDevInfoList& list);

    bool LockDll();
    void UnlockDll();

protected:
    void Execute() override;

private:
    COrvelLib& Lib() const { return *context_.Lib; }

    const DetectContext context_;
    INotifySink* const mainForm_;
    std::unique_ptr<IDetectWindow> window_;
    // The list and the notices about it change together under this lock, so
    // the main window receives the notices in the order the list changed.
    std::mutex devListLock_;
    TDevInfoList devList_;
    std::atomic<bool> skipDetect_{false};
};

// The one detection thread of the program, or null. The engine's apply
// pauses detection through it, so the main window deletes the engine before
// the detection thread (or clears the pointer first).
extern CThrdDetect* ThrdDetect;
