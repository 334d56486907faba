#pragma once
// Internal: work a form holds until its first frame is on the screen.
//
// A form shown for the first time is mapped black and painted when the
// windowing system exposes it. Work posted before that expose arrives (for
// the main window, making its hidden pages and attaching the adapter) would
// run first and keep the window black meanwhile. Held here, it runs right
// behind the first paint, in the order it was held.

#include <functional>
#include <memory>
#include <vector>

namespace vcl::detail {

class FirstFrameWait : public std::enable_shared_from_this<FirstFrameWait> {
public:
    // How long held work waits for a frame that does not come (a window the
    // windowing system keeps covered never gets one) before it runs anyway.
    static constexpr int kGiveUpMs = 1000;

    // Holds call while the first frame is awaited and returns true; returns
    // false when it no longer is (the frame was shown, or waiting was given
    // up): the caller then goes on at once.
    bool Hold(std::function<void()> call);
    // The first frame has been painted: the held calls run once it has been
    // handed to the display (they are posted behind the paint).
    void Painted();
    // The window was hidden before its first frame: the held calls run now.
    void GiveUp();

private:
    void PostRelease();
    void Release();

    std::vector<std::function<void()>> calls_;
    bool done_ = false;
    bool releasePosted_ = false;
};

} // namespace vcl::detail
