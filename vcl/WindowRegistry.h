#pragma once
// Internal: the table of window handles and the main-thread message pump.

#include "vcl/Messages.h"

#include <functional>

class QWidget;

namespace vcl::detail {

// Names a window procedure of the main thread. Handles are never reused, so
// a message for a destroyed window is dropped, never misdelivered.
HWND RegisterWindow(TWndMethod proc, bool topLevel, QWidget* widget);
void UnregisterWindow(HWND window);
void SetWindowTopLevel(HWND window, bool topLevel);
QWidget* WidgetOfWindow(HWND window);
HWND WindowOfWidget(const QWidget* widget);
// Runs the window's procedure on the calling (main) thread; 0 when the handle
// is not (or no longer) valid.
LRESULT DeliverMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Creates the pump on the main thread (the application does it at start).
void StartMessagePump();
// Queues call for the main thread's event loop (dropped without an
// application).
void PostToMainThread(std::function<void()> call);

} // namespace vcl::detail
