#pragma once
// The launcher's own settings, its name, and the check of the program it may
// start. The settings file is read once and never written.

#include "vcl/AnsiString.h"

struct TPelvarSettings {
    AnsiString DevShortName;       // [Product] DevShortName
    AnsiString ExecutableFileName; // [Setting] ExecutableFileName
    AnsiString Parameter;          // [Setting] Parameter
};

// Reads the three keys; a missing file or key gives its default. A key that
// is present but empty reads as empty.
TPelvarSettings ReadPelvarSettings(const AnsiString& settingsFile);

// "Pelva_" followed by the short name: the service's name and display name.
AnsiString PelvarServiceName(const AnsiString& devShortName);

// The name rule of the class library's components: a letter or '_' first,
// then letters, digits and '_' (ASCII only), not empty.
bool IsValidIdent(const AnsiString& name);

// The program to start must stay inside the service's folder: a relative
// name ('\' counts as a folder separator), not empty, not ending in a
// separator, with no ".." part. Returns the name with '/' separators, or "" when it is refused.
AnsiString ProgramInServiceFolder(const AnsiString& executableFileName);
