#pragma once
// The class library's system utilities: formatting, integer parsing and file
// names. File names use '/' as the separator.

#include "vcl/AnsiString.h"
#include "vcl/Exceptions.h"

// printf-style formatting; pass AnsiString arguments through c_str().
[[gnu::format(printf, 1, 2)]] AnsiString Format(const char* format, ...);

// Decimal with an optional sign, or hexadecimal after "0x", "0X" or "$"
// (hexadecimal covers the whole 32-bit pattern); blanks around are allowed.
int StrToInt(const AnsiString& s); // EConvertError
int StrToIntDef(const AnsiString& s, int fallback);
bool TryStrToInt(const AnsiString& s, int& value);

// The folder part with its trailing '/', or empty when there is none.
AnsiString ExtractFilePath(const AnsiString& fileName);
// The part after the last '/'.
AnsiString ExtractFileName(const AnsiString& fileName);
// Replaces the extension (from the last '.' of the file name part) or appends
// ext when there is none. A dot that starts the file name part (".profile")
// begins a hidden file's name, not an extension.
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& ext);
// Appends '/' unless the path ends with one; an empty path (the current
// folder) stays empty rather than turning into the root.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);

// A regular file, following symbolic links.
bool FileExists(const AnsiString& fileName);
// A folder, following symbolic links.
bool DirectoryExists(const AnsiString& path);
