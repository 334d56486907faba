#pragma once
// Where the running program lives. Settings, string file, debug log and the
// adapter library are all found beside the executable.

#include "vcl/AnsiString.h"

// Full path of the running executable ("" when the system cannot tell).
AnsiString ExecutableFileName();

// Parts of a '/'-separated path: the folder with its trailing '/', the file
// name, the file name without its extension, and the path with its extension
// replaced (an extension is the last '.' of the file name, not of a folder).
AnsiString PathFolder(const AnsiString& path);
AnsiString PathFileName(const AnsiString& path);
AnsiString PathBaseName(const AnsiString& path);
AnsiString PathWithExtension(const AnsiString& path, const char* extension);
