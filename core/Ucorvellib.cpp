/*
 * Binds a shared library's functions by name to member pointers and lets one thread at a time use
 * them. Load drops the earlier library, opens the new one and leaves the lookup to Bind, which
 * frees the lock only after the library's start-up call. The lock is LockEvent: a thread calls the
 * functions between a true WaitLock and ReleaseLock, and the wrappers here do not take it
 * themselves. Once the process is ending, GiveUpOnHolder limits how long a waiter stays.
 */
#include "core/Ucorvellib.h"

#include "core/Udebug.h"
#include "platform/ProcessEnd.h"
#include "platform/WinSync.h"

#include <array>
#include <dlfcn.h>

namespace {

constexpr const char* MakerName = "Quillon";

// Output sizes of the library's text functions.
constexpr std::size_t DomainTextSize = 256;
constexpr std::size_t DriverPathTextSize = 256;
constexpr std::size_t ProfileNameTextSize = 260;

// Calls fill on a zeroed buffer of N bytes and reads the text, ending it
// inside the buffer whatever the library left there.
template <std::size_t N, typename Fill> AnsiString ReadLibraryText(Fill fill, bool* found) {
    std::array<char, N> buffer{};
    const bool ok = fill(buffer.data());
    if (found != nullptr)
        *found = ok;
    buffer[N - 1] = '\0';
    return AnsiString::FromField(buffer.data(), N);
}

} // namespace

COrvelLib::~COrvelLib() {
    Unload();
}

// Also works when nothing is loaded, as each handle is tested first. The function pointers are
// nulled because they point into the closed library; GetWLANStatus tests two of them for null.
void COrvelLib::Unload() {
    if (LockEvent != nullptr)
        CloseHandle(LockEvent);
    LockEvent = nullptr;
    if (LibHandle != nullptr)
        dlclose(LibHandle);
    LibHandle = nullptr;
#define ORVELLIB_CLEAR(name, result, args) name = nullptr;
    VANTORWL_EXPORTS(ORVELLIB_CLEAR)
#undef ORVELLIB_CLEAR
}

bool COrvelLib::Load(const char* path) {
    Unload();
    LibHandle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (LibHandle == nullptr) {
        const char* reason = dlerror();
        DebugLog("COrvelLib::Load: %s", reason ? reason : path);
        return false;
    }
    void* const library = LibHandle;
    return Bind([library](const char* name) { return dlsym(library, name); });
}

bool COrvelLib::Bind(const Resolver& resolve) {
    if (LockEvent != nullptr)
        CloseHandle(LockEvent);
    // Created taken: the binding holds the lock until the library is ready.
    LockEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
// A missing name returns with the event still unset, so a later WaitLock cannot take the lock and
// waits for a stop or the process end.
#define ORVELLIB_BIND(name, result, args)                                                          \
    if (void* const address = resolve(#name)) {                                                    \
        name = reinterpret_cast<name##_Fn>(address);                                               \
    } else {                                                                                       \
        DebugLog("COrvelLib::Load: %s not found", #name);                                          \
        return false;                                                                              \
    }
    VANTORWL_EXPORTS(ORVELLIB_BIND)
#undef ORVELLIB_BIND
    VantorWL_Initial(MakerName, 1);
    SetEvent(LockEvent);
    return true;
}

int COrvelLib::GetWLANStatus(WLStatus& status) {
    if (VantorWL_QueryOID == nullptr || VantorWL_GetWLANStatus == nullptr)
        return WLANStatusNotConnected;
    std::uint32_t written = 0;
    if (VantorWL_QueryOID(OID_GEN_MEDIA_CONNECT_STATUS, &status.MediaState,
                          sizeof status.MediaState, &written) != 0 ||
        status.MediaState != NdisMediaStateConnected)
        return WLANStatusNotConnected;
    std::int32_t more = 0;
    int result = VantorWL_GetWLANStatus(&more, &status);
    // A nonzero more leads to one further call, whose result replaces the first.
    if (more != 0) {
        more = 0;
        result = VantorWL_GetWLANStatus(&more, &status);
    }
    return result;
}

bool COrvelLib::WaitLock(HANDLE stopEvent) {
    const HANDLE ending = platform::ProcessEndingEvent();
    // With a stop event, ending is slot 2 of 3; without one it fills slot 1 and the count is 2.
    // The lowest signalled slot wins, so a free lock goes before a stop.
    const HANDLE handles[3] = {LockEvent, stopEvent != nullptr ? stopEvent : ending, ending};
    const DWORD count = stopEvent != nullptr ? 3 : 2;
    const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0)
        return true;
    // A failed wait returns a value far above count; the range test keeps it from indexing
    // handles, and it then ends like a stop.
    if (woken < WAIT_OBJECT_0 + count && handles[woken - WAIT_OBJECT_0] == ending)
        return GiveUpOnHolder(stopEvent);
    // The thread's own wait loop must still see its stop request.
    if (stopEvent != nullptr)
        SetEvent(stopEvent);
    return false;
}

bool COrvelLib::GiveUpOnHolder(HANDLE stopEvent) {
    const HANDLE handles[2] = {LockEvent, stopEvent};
    const DWORD count = stopEvent != nullptr ? 2 : 1;
    // Once one waiter has given up, later ones poll the lock with 0 ms instead of each waiting
    // EndingGrace.
    const DWORD grace = holderHung_ ? 0 : EndingGrace;
    if (WaitForMultipleObjects(count, handles, FALSE, grace) == WAIT_OBJECT_0)
        return true;
    if (!holderHung_.exchange(true))
        DebugLog("COrvelLib: the library lock is still taken while the program ends");
    if (stopEvent != nullptr)
        SetEvent(stopEvent);
    return false;
}

void COrvelLib::ReleaseLock() {
    // Call this only while holding the lock: a set by another thread would let a second one in.
    SetEvent(LockEvent);
}

AnsiString COrvelLib::GetWLANDomainText() {
    return ReadLibraryText<DomainTextSize>(
        [this](char* text) { return VantorWL_GetWLANDomain(text) != 0; }, nullptr);
}

AnsiString COrvelLib::GetWLANDriverPathText() {
    return ReadLibraryText<DriverPathTextSize>(
        [this](char* text) { return VantorWL_GetWLANDriverPath(text) != 0; }, nullptr);
}

// A library result of 1 is Listed, -1 is Incomplete and other values are End. The name is emptied
// unless Listed, even if the library wrote some text.
COrvelLib::ProfileEnum COrvelLib::EnumWLProfileName(int index, AnsiString& name) {
    constexpr std::int32_t StoreNotReadWhole = -1;
    std::int32_t result = 0;
    name = ReadLibraryText<ProfileNameTextSize>(
        [this, index, &result](char* text) {
            result = VantorWL_EnumWLProfiles(index, text);
            return result == 1;
        },
        nullptr);
    if (result == 1)
        return ProfileEnum::Listed;
    name = AnsiString();
    return result == StoreNotReadWhole ? ProfileEnum::Incomplete : ProfileEnum::End;
}
