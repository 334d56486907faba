#pragma once
// What the profile page and the wizard say while the profile store cannot be
// read completely: that some stored profiles could not be read, the folder
// (the library's profile folder of the profile root, the one name of it the
// program has), and what the user can do. Texts from the string file's
// section "Message".

#include "vcl/AnsiString.h"

// Why a new or renamed profile was not stored.
AnsiString StoreUnreadText();
// Why name cannot be given to a profile: a stored profile that did not read
// holds it.
AnsiString UnreadNameText(const AnsiString& name);
