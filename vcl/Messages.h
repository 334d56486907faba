#pragma once
// Window handles and messages over the Qt event loop.
//
// A window handle names an object of the main thread: every windowed control
// and every hidden window made by AllocateHWnd. Messages reach it through its
// window procedure. PostMessage queues from any thread; SendMessage calls the
// procedure directly on the main thread, and from another thread queues the
// message and waits for the reply or for the calling thread's stop event
// (GetCurrentThreadStopEvent), so a stopping thread never blocks on a busy
// main thread.

#include "platform/WinTypes.h"
#include "vcl/Types.h"

#include <cstdint>
#include <functional>

using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HRGN = struct HRGN__*;
using HGDIOBJ = void*;
using UINT_PTR = std::uintptr_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

// Standard window messages (those of platform/WinTypes.h are not repeated).
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_POWER = 0x0048;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_APP = 0x8000;

// Class-library messages.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 0x0B;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 0x0C;
constexpr UINT CM_COLORCHANGED = CM_BASE + 0x0D;
constexpr UINT CM_FONTCHANGED = CM_BASE + 0x0E;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 0x12;
constexpr UINT CM_MOUSEENTER = CM_BASE + 0x13;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 0x14;
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;

// Parameters.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM HTCAPTION = 2;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WPARAM PWR_CRITICALRESUME = 3;
constexpr WPARAM PWR_SUSPENDRESUME = 2;

constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(
        static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(
        static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// Signed coordinates packed into an LPARAM.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}

// Owner drawing.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    TRect rcItem;
    std::uintptr_t itemData = 0;
};

// Mouse-leave tracking: one WM_MOUSELEAVE after the pointer leaves the window.
constexpr DWORD TME_LEAVE = 0x00000002;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

// The target of every broadcast to the top-level windows of this process.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xFFFF));

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);
// Default processing of a message nobody handled: answers 0.
LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// A hidden top-level window of the main thread whose procedure is `method`.
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND window);

// Timers post WM_TIMER (wParam = id) to the window on the main thread. Setting
// an existing id restarts it. Callable from any thread: a call from another
// thread takes effect on the main thread.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* unusedProc);
BOOL KillTimer(HWND window, UINT_PTR id);

// Releases the mouse grab of any control.
BOOL ReleaseCapture();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL GetCursorPos(TPoint* point);

namespace vcl {

// True on the thread that runs the class library's message loop.
bool IsMainThread();
// Delivers WM_DEVICECHANGE, WM_POWERBROADCAST and registered messages that
// arrive from other instances to every top-level window (posted to the main
// thread). Safe to call from any thread.
void DeliverBroadcast(UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace vcl
