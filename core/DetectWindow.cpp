/*
 * Wraps a hidden window whose messages go to a caller's procedure, with timers tied to the same
 * window. The window lives exactly as long as the object.
 */
#include "core/DetectWindow.h"

namespace {

class VclDetectWindow : public IDetectWindow {
public:
    explicit VclDetectWindow(DetectWndProc procedure)
        : handle_(AllocateHWnd([procedure = std::move(procedure), this](TMessage& message) {
              // A false result means the procedure did not handle the message, so the platform's
              // default answer becomes its result.
              if (!procedure(message))
                  message.Result =
                      DefWindowProc(handle_, message.Msg, message.WParam, message.LParam);
          })) {}
    // Its pending timers go with it.
    ~VclDetectWindow() override { DeallocateHWnd(handle_); }
    // The message handler holds this and the destructor frees the handle, so a copy would free it
    // twice.
    VclDetectWindow(const VclDetectWindow&) = delete;
    VclDetectWindow& operator=(const VclDetectWindow&) = delete;

    // Without a callback the timer arrives as a WM_TIMER message, through the same procedure as
    // the rest.
    void SetTimer(UINT_PTR id, UINT ms) override { ::SetTimer(handle_, id, ms, nullptr); }
    void KillTimer(UINT_PTR id) override { ::KillTimer(handle_, id); }

private:
    const HWND handle_;
};

} // namespace

std::unique_ptr<IDetectWindow> MakeVclDetectWindow(DetectWndProc procedure) {
    return std::make_unique<VclDetectWindow>(std::move(procedure));
}
