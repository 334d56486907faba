#pragma once
// The engine's way to the main window. The core knows no windows: the main
// window hands the engine a sink that turns each call into its notification
// message (NotifyMsg with the code as first parameter), and tests hand it a
// recorder.

#include "core/Udefine.h"
#include "platform/WinTypes.h"

class INotifySink {
public:
    virtual ~INotifySink() = default;
    // Queues the notification and returns at once (PostMessage).
    virtual void Post(NotifyCode code, LPARAM lParam) = 0;
    // Delivers the notification and waits until it has been handled
    // (SendMessage). Called from the engine thread, the wait also ends when
    // that thread is asked to stop; the result is then 0.
    virtual LRESULT Send(NotifyCode code, LPARAM lParam) = 0;
};
