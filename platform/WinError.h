// System message texts for the error codes the stand-in reports.
#pragma once

#include "platform/WinTypes.h"

#include <string>

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Copies the system text of messageId, ended by CR LF as the system gives it,
// into buffer and returns its length without the terminating zero. Only
// FORMAT_MESSAGE_FROM_SYSTEM (with or without IGNORE_INSERTS) is supported;
// the source, language and arguments are not used. Returns 0 with the last
// error set for an unknown code (ERROR_MR_MID_NOT_FOUND), a buffer that is
// too small (ERROR_INSUFFICIENT_BUFFER) or other flags (ERROR_NOT_SUPPORTED).
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                    char* buffer, DWORD size, void* arguments);

namespace platform {

// The same text as a string; empty for a code without one.
std::string SystemErrorText(DWORD code);

// Maps an errno value to the nearest error code of the table above.
DWORD ErrorFromErrno(int error);

} // namespace platform
