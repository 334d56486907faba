/*
 * Queues calls until a first paint, a hide with calls waiting, or a timeout ends the wait for
 * good. All three lead to PostRelease, which posts Release to the main thread, and that runs the
 * queue in order.
 */
#include "vcl/FirstFrame.h"

#include "vcl/QtBridge.h"
#include "vcl/WindowRegistry.h"

#include <QTimer>

namespace vcl::detail {

bool FirstFrameWait::Hold(std::function<void()> call) {
    if (done_)
        return false;
    const bool first = calls_.empty();
    calls_.push_back(std::move(call));
    if (first) {
        QTimer::singleShot(kGiveUpMs, [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->PostRelease();
        });
    }
    return true;
}

void FirstFrameWait::Painted() {
    if (!done_)
        PostRelease();
}

void FirstFrameWait::GiveUp() {
    if (!done_ && !calls_.empty())
        PostRelease();
}

// The flag is never reset, so a paint followed by the timeout posts one release. The weak pointer
// drops the calls if the object is gone by then.
void FirstFrameWait::PostRelease() {
    if (releasePosted_)
        return;
    releasePosted_ = true;
    // Posted: the paint in progress finishes, and its frame is flushed to
    // the display, before anything held runs.
    PostToMainThread([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->Release();
    });
}

void FirstFrameWait::Release() {
    // Set before the calls run, so one that calls Hold again is told to go on at once.
    done_ = true;
    const auto calls = std::move(calls_);
    calls_.clear();
    for (const auto& call : calls)
        Guard(nullptr, call);
}

} // namespace vcl::detail
