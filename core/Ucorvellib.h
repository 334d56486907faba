#pragma once
// The binding of the adapter library VantorWL.DLL: loads it, resolves its 48
// functions by name, initialises it, and owns the library lock that keeps the
// vendor calls of the engine and of the device detection apart.
//
// The lock's contract: a user waits, without time-out, on LockEvent together
// with its thread's stop event (LockEvent first, so it wins a tie). Woken by
// LockEvent it holds the lock, makes its calls and releases exactly once on
// every path. Woken by its stop event (or a failed wait) it sets that event
// again for the thread's own loop, skips its calls and releases nothing. The
// lock is not re-entrant. Once the process has begun to end, a wait gives
// the holder a short grace and then gives up as a stop would: a holder that
// hangs inside a library call must not hold up the end of the process.

#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"
#include "vendor/include/VantorWL.h"

#include <atomic>
#include <functional>

class COrvelLib {
public:
    COrvelLib() = default;
    // Closes the lock and unloads the library.
    virtual ~COrvelLib();
    COrvelLib(const COrvelLib&) = delete;
    COrvelLib& operator=(const COrvelLib&) = delete;

    void* LibHandle = nullptr;
    HANDLE LockEvent = nullptr;
    // How long a lock wait still waits once the process has begun to end.
    DWORD EndingGrace = 1000;

#define ORVELLIB_MEMBER(name, result, args) name##_Fn name = nullptr;
    VANTORWL_EXPORTS(ORVELLIB_MEMBER)
#undef ORVELLIB_MEMBER

    // Loads the library at path and binds it; false when the file cannot be
    // loaded or lacks one of the 48 functions (then VantorWL_Initial is not
    // called and the lock stays taken).
    bool Load(const char* path);

    // Binds the functions through resolve (name -> address) instead of a
    // loaded file: the lock is created, the 48 names are resolved in table
    // order, the library is initialised and the lock freed. Tests bind an
    // in-process fake this way.
    using Resolver = std::function<void*(const char* name)>;
    bool Bind(const Resolver& resolve);

    // The adapter status read of the status collection, inside the lock:
    // -99 when the media-state query fails or the adapter is not connected,
    // else the result of the (at most two) status reads.
    int GetWLANStatus(WLStatus& status);

    // Taking and releasing the lock for a thread whose stop event is
    // stopEvent: true when the lock is held; false when the stop event ended
    // the wait (it is set again), the wait failed, or the process is ending
    // and the lock stayed taken past the grace.
    bool WaitLock(HANDLE stopEvent);
    void ReleaseLock();

    // The library's text outputs, read only inside their buffers: the
    // regulatory domain, the driver path relative to the Windows folder, and
    // the name of the index-th stored profile.
    AnsiString GetWLANDomainText();
    AnsiString GetWLANDriverPathText();
    // What the library answered for a profile index: a profile's name, no
    // more profiles (0), or no more profiles it could read although the store
    // holds more (-1: a folder or a profile file it could not read).
    enum class ProfileEnum { Listed, End, Incomplete };
    ProfileEnum EnumWLProfileName(int index, AnsiString& name);

private:
    void Unload();
    bool GiveUpOnHolder(HANDLE stopEvent);

    // Set once a holder outlasted the grace: later waits of the ending
    // process give up at once.
    std::atomic<bool> holderHung_{false};
};

// Result of COrvelLib::GetWLANStatus for an adapter that is not connected.
constexpr int WLANStatusNotConnected = -99;

// The one library binding (see StaticObjects.cpp).
extern COrvelLib OrvelLib;
