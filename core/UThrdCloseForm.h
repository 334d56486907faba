#pragma once
// A short-lived thread that closes the stacked modal forms one at a time,
// innermost first, until only the main form is left; each form is asked once
// and the thread looks again every 10 ms until it has left the stack. It
// touches no form itself: every look and close request runs on the main
// thread through Synchronize. It frees itself when it ends, after its end
// handler ran on the main thread; the handler is given to the constructor,
// so it is in place before the thread can run.

#include "vcl/Classes.h"

#include <functional>

class TCustomForm;

class CThrdCloseForm final : public TThread {
public:
    // Main thread; onTerminate (may be empty) runs on the main thread when
    // the last form has gone.
    explicit CThrdCloseForm(TNotifyEvent onTerminate = {});

    // The modal form last asked to close; null when none is left.
    TCustomForm* PendingForm = nullptr;

    // Main thread: one look at the innermost modal form.
    void CloseTopForm();

protected:
    void Execute() override;
};
