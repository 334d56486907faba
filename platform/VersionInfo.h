// The version-resource stand-in.
//
// A file carries its version as the text "FileVersion=A.B.C.D" anywhere in
// its content: four decimal numbers from 0 to 65535, ended by a character
// that is neither a digit nor '.', or by the end of the file. The first
// well-formed occurrence counts. The simulated driver file carries it as a
// trailer line; a program carries it as a string constant, for example
//   [[gnu::used]] static const char kVersion[] = "FileVersion=1.0.0.0";
// A file without one has no version resource.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>

// The fixed version block ("\\" of VerQueryValue), Windows field order.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; // high word: first number, low word: second
    DWORD dwFileVersionLS; // high word: third number, low word: fourth
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileVersionMS) == 8);

constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

// Size of the version block of path; 0 with the last error set when the file
// cannot be read (ERROR_FILE_NOT_FOUND, ...) or has no version
// (ERROR_RESOURCE_DATA_NOT_FOUND). handle is set to 0 when given.
DWORD GetFileVersionInfoSize(const char* path, DWORD* handle);
// Copies the version block of path into data (size bytes).
BOOL GetFileVersionInfo(const char* path, DWORD handle, DWORD size, void* data);
// Points *buffer into block at the value named subBlock; only "\\" (the
// fixed block) exists.
BOOL VerQueryValue(const void* block, const char* subBlock, void** buffer, UINT* length);

namespace platform {

struct FileVersion {
    DWORD ms = 0;
    DWORD ls = 0;
    bool operator==(const FileVersion&) const = default;
};

// Parses the first well-formed "FileVersion=" text in content.
std::optional<FileVersion> FindFileVersion(const std::string& content);
// The version of the file at path; nothing when it has none or cannot be read.
std::optional<FileVersion> ReadFileVersion(const std::string& path);

} // namespace platform
