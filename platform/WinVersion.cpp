/*
 * Turns the version setting from the environment into the fields of OSVERSIONINFO. GetVersionEx
 * reads the variable anew on each call and starts from the default, which stays in place unless
 * ParseWindowsVersion accepts the text. That function splits at the first colon and the first dot
 * and has ParseNumber check both numbers.
 */
#include "platform/WinVersion.h"

#include "platform/TextEscape.h"
#include "platform/WinSync.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Takes digits only, so signs and blanks are refused. The limit of five characters keeps the value
// at 99999 or less, which cannot overflow a DWORD.
std::optional<DWORD> ParseNumber(const std::string& text) {
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    DWORD value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<DWORD>(c - '0');
    }
    return value;
}

} // namespace

std::optional<WindowsVersion> ParseWindowsVersion(const std::string& text) {
    std::string numbers = text;
    std::optional<DWORD> line;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        const std::string prefix = text.substr(0, colon);
        if (prefix == "nt" || prefix == "NT")
            line = VER_PLATFORM_WIN32_NT;
        else if (prefix == "9x" || prefix == "9X")
            line = VER_PLATFORM_WIN32_WINDOWS;
        else
            return std::nullopt;
        numbers = text.substr(colon + 1);
    }
    const auto dot = numbers.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const auto major = ParseNumber(numbers.substr(0, dot));
    // The rest after the first dot must be a number by itself, so "5.1.2" fails on its second dot.
    const auto minor = ParseNumber(numbers.substr(dot + 1));
    if (!major || !minor)
        return std::nullopt;
    if (!line)
        line = *major == 4 ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32_NT;
    return WindowsVersion{*line, *major, *minor};
}

} // namespace platform

BOOL GetVersionEx(OSVERSIONINFO* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::WindowsVersion version = platform::kDefaultWindowsVersion;
    const char* setting = std::getenv("TORVANE_WINVER");
    if (setting != nullptr && *setting != '\0') {
        if (const auto parsed = platform::ParseWindowsVersion(setting)) {
            version = *parsed;
        } else {
            static std::atomic<bool> warned{false};
            // The exchange lets exactly one caller through, even when several threads get here
            // together. A different bad value later in the process stays silent.
            if (!warned.exchange(true))
                std::fprintf(stderr,
                             "TORVANE_WINVER=\"%s\" is not [nt:|9x:]MAJOR.MINOR; using 5.1\n",
                             platform::EscapeControls(setting).c_str());
        }
    }
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = 0;
    info->dwPlatformId = version.platformId;
    // Clears the whole array, so callers read an empty string.
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return TRUE;
}
