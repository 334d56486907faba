// The emulated Windows version.
//
// TORVANE_WINVER selects it: "[LINE:]MAJOR.MINOR" with LINE "nt" (the NT
// line) or "9x" (the Windows 95/98/Me line), MAJOR and MINOR decimal
// numbers. Without LINE, major version 4 means the 9x line (4.0, 4.10,
// 4.90) and every other the NT line; NT 4.0 is written "nt:4.0". Examples:
// "5.1" (XP), "5.0", "nt:4.0", "4.10", "9x:4.90", "6.0". Unset or empty gives
// 5.1 on the NT line; a value that does not parse gives the same, with one
// warning on standard error.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);
static_assert(offsetof(OSVERSIONINFO, dwPlatformId) == 16);

// Fills info from TORVANE_WINVER; dwOSVersionInfoSize must be set to
// sizeof(OSVERSIONINFO) first, else FALSE with ERROR_INVALID_PARAMETER.
BOOL GetVersionEx(OSVERSIONINFO* info);

namespace platform {

struct WindowsVersion {
    DWORD platformId;
    DWORD major;
    DWORD minor;
    bool operator==(const WindowsVersion&) const = default;
};

inline constexpr WindowsVersion kDefaultWindowsVersion{VER_PLATFORM_WIN32_NT, 5, 1};

// Parses the syntax above; nothing for text that does not follow it.
std::optional<WindowsVersion> ParseWindowsVersion(const std::string& text);

} // namespace platform
