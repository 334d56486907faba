// Named instance mutex shared by all processes of one user.
//
// A name is held by an flock()ed file "<name>.lock" in the per-user runtime
// folder (platform/UserDirs.h). The kernel drops the lock when its holder
// ends in any way, so a crash leaves nothing stale; the file itself stays
// (removing it could let two holders lock two different files).
#pragma once

#include "platform/WinTypes.h"

#include <string>

// Opens the mutex called name. The handle is returned in every case where the
// name could be checked; the last error is then ERROR_ALREADY_EXISTS when
// another holder (another process, or another handle of this process) has
// the name, else ERROR_SUCCESS and this handle holds it. initialOwner is
// accepted for the familiar signature: the first handle always holds the
// name. Returns null with the last error set for a name that is not a valid
// object name (ERROR_INVALID_NAME) or when the runtime folder or lock file
// cannot be used (ERROR_ACCESS_DENIED and the like).
HANDLE CreateMutex(void* attributes, BOOL initialOwner, const char* name);

// Gives the name up while keeping the handle; ERROR_NOT_OWNER when this
// handle does not hold it. CloseHandle gives it up as well.
BOOL ReleaseMutex(HANDLE mutex);

namespace platform {

// True when some handle, in this process or another, holds the mutex called
// name. Only looks: the name is neither taken nor created, so a starting
// instance never finds it taken by the question.
bool IsMutexHeld(const std::string& name);

} // namespace platform
