// Registered window messages: a process-wide, case-insensitive name table.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// First and last number handed out by RegisterWindowMessage.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

// The number for name (ASCII letters compare without case): the same name
// gives the same number for the life of the process, a new name the next free
// one from 0xC000. Returns 0 with the last error set for a null or empty name
// (ERROR_INVALID_PARAMETER) or when the range is used up
// (ERROR_NOT_ENOUGH_MEMORY). The numbers are per process: messages that cross
// processes carry the name (platform/Broadcast.h).
UINT RegisterWindowMessage(const char* name);

namespace platform {

// The name under which message was registered first, or empty.
std::string RegisteredMessageName(UINT message);

} // namespace platform
