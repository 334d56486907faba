// Synchronisation, time and error state with the Windows calling conventions.
//
// Handles name kernel-like objects (events, instance mutexes) in one process
// table; a handle value is never reused, so a closed handle stays invalid and
// a wait on it fails with ERROR_INVALID_HANDLE instead of touching another
// object.
#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <mutex>

// Events. A manual-reset event stays signalled until ResetEvent; an
// auto-reset event releases exactly one wait and then resets itself. The
// attributes and name are accepted for the familiar signature; named events
// are not shared between processes (nothing here needs it).
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Closes any handle of the table (events, instance mutexes). A wait already
// running on the object finishes normally; later calls fail.
BOOL CloseHandle(HANDLE handle);

// Returns WAIT_OBJECT_0 when the object is signalled, WAIT_TIMEOUT when the
// time passed first, WAIT_FAILED (with the last error set) for a handle that
// is not, or no longer, valid.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Waits until one of the objects is signalled and returns WAIT_OBJECT_0 + i of
// the lowest signalled index; only that object is consumed when it is an
// auto-reset event. Waiting for all objects at once is not supported and
// fails with ERROR_NOT_SUPPORTED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A recursive lock; Initialize/Delete bracket its use as on Windows.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start, 32 bits, wrapping after ~49.7 days.
DWORD GetTickCount();

// Per-thread last error.
DWORD GetLastError();
void SetLastError(DWORD error);

// The stop event of the calling thread (null when none). A thread class
// registers its own, and blocking calls made on that thread on its behalf
// (a cross-thread SendMessage) also wait on it, so a stopping thread never
// blocks.
void SetCurrentThreadStopEvent(HANDLE event);
HANDLE GetCurrentThreadStopEvent();

namespace platform {

// Replaces the clock behind GetTickCount (tests); an empty function restores
// the monotonic system clock.
void SetTickSource(std::function<DWORD()> source);

} // namespace platform
