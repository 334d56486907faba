/*
 * Finds a version written as text inside a file and serves it through the Windows version calls.
 * ReadFileVersion scans the file in chunks, ScanMarkers tries each marker it meets, and
 * ParseFourNumbers decides whether the text after it counts. GetFileVersionInfo packs the result
 * into a fixed block, whose signature VerQueryValue checks before pointing into it. Nothing is
 * cached: the size call and the data call each read the file again.
 */
#include "platform/VersionInfo.h"

#include "platform/UniqueFd.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kMarker = "FileVersion=";

// Parses "A.B.C.D" at the start of text; false when it is not exactly that.
bool ParseFourNumbers(std::string_view text, DWORD (&parts)[4]) {
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        const std::size_t start = pos;
        DWORD value = 0;
        // Six digits at most keep value within 999999, so it cannot overflow before the range
        // check. A seventh digit is left unread and fails the next test, for a dot or for the end.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) {
            value = value * 10 + static_cast<DWORD>(text[pos] - '0');
            ++pos;
        }
        if (pos == start || value > 0xFFFF)
            return false;
        parts[part] = value;
    }
    return pos == text.size() || (text[pos] != '.' && (text[pos] < '0' || text[pos] > '9'));
}

// The fixed block of version, as the stand-in's version resource.
VS_FIXEDFILEINFO MakeBlock(const FileVersion& version) {
    VS_FIXEDFILEINFO block{};
    block.dwSignature = kFixedFileInfoSignature;
    block.dwStrucVersion = 0x00010000;
    block.dwFileVersionMS = version.ms;
    block.dwFileVersionLS = version.ls;
    block.dwProductVersionMS = version.ms;
    block.dwProductVersionLS = version.ls;
    return block;
}

// Bytes after a marker that can still belong to a version text (four numbers
// with leading zeros, the dots and the character after them).
constexpr std::size_t kVersionWindow = 32;

// The first well-formed version among the markers that start before limit.
std::optional<FileVersion> ScanMarkers(std::string_view text, std::size_t limit) {
    // A marker with malformed text after it does not end the search; the next one is tried.
    for (std::size_t at = text.find(kMarker); at != std::string_view::npos && at < limit;
         at = text.find(kMarker, at + 1)) {
        DWORD parts[4];
        if (ParseFourNumbers(text.substr(at + kMarker.size(), kVersionWindow), parts))
            return FileVersion{(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
    }
    return std::nullopt;
}

} // namespace

std::optional<FileVersion> FindFileVersion(const std::string& content) {
    return ScanMarkers(content, content.size());
}

// Programs can be large: the file is scanned in chunks, keeping enough of each
// chunk's end that a marker across the boundary is still seen whole.
std::optional<FileVersion> ReadFileVersion(const std::string& path) {
    detail::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return std::nullopt;
    }
    // A directory can be opened read-only without error, so it is refused here.
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    // 12 bytes of marker plus 32 of version text: a marker with this much from its start on can be
    // judged without reading further.
    const std::size_t keep = kMarker.size() + kVersionWindow;
    std::string window;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(ErrorFromErrno(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        window.append(chunk, static_cast<std::size_t>(n));
        if (window.size() > keep) {
            // Markers starting at or after limit may still be cut off, so they wait for the next
            // chunk. With 65536 bytes in the window, limit is 65492 and the last 44 bytes stay.
            const std::size_t limit = window.size() - keep;
            if (const auto version = ScanMarkers(window, limit))
                return version;
            window.erase(0, limit);
        }
    }
    // No more bytes will come, so the markers held back are judged now, with the end of the file
    // ending a number.
    if (const auto version = ScanMarkers(window, window.size()))
        return version;
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return std::nullopt;
}

} // namespace platform

DWORD GetFileVersionInfoSize(const char* path, DWORD* handle) {
    if (handle != nullptr)
        *handle = 0;
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::ReadFileVersion(path) ? sizeof(VS_FIXEDFILEINFO) : 0;
}

BOOL GetFileVersionInfo(const char* path, DWORD /*handle*/, DWORD size, void* data) {
    if (path == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto version = platform::ReadFileVersion(path);
    if (!version)
        return FALSE;
    // Checked after the file is read, so a missing version is reported ahead of a small buffer.
    if (size < sizeof(VS_FIXEDFILEINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const VS_FIXEDFILEINFO block = platform::MakeBlock(*version);
    std::memcpy(data, &block, sizeof(block));
    return TRUE;
}

BOOL VerQueryValue(const void* block, const char* subBlock, void** buffer, UINT* length) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr ||
        std::strcmp(subBlock, "\\") != 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block);
    // The block's size is not passed in, so the signature is the only sign that GetFileVersionInfo
    // filled it. The pointer handed out is valid only as long as the caller's block.
    if (fixed->dwSignature != kFixedFileInfoSignature) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    *buffer = const_cast<void*>(block);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
