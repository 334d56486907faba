#pragma once
// Small routines shared by the engine and the windows.

#include "vcl/AnsiString.h"

#include <cstddef>
#include <cstdint>

// Turns every backslash followed by the letter n into a line feed, in place.
void ConvertLineBreaks(AnsiString& text);

// Reads comma text (items separated by commas or blanks, double quotes
// group) and stores each item that is an integer, in order, while fewer than
// capacity are stored. Returns how many were stored.
int StrToIntArray(const AnsiString& text, int* values, int capacity);

// The file version of path as "%d", "%d.%d", "%d.%d.%d" for parts 1 to 3
// and "%d.%d.%d.%d" for any other parts; empty when the file does not exist
// or carries no version.
AnsiString GetFileVersionText(const AnsiString& path, int parts);

// The folder that stands for the Windows folder, without a trailing '/':
// $TORVANE_WINDIR when set, else the executable's folder.
AnsiString WindowsFolder();

// The full path of a driver file the adapter library names relative to the
// Windows folder (with '\\' or '/'): that path when the file exists there,
// else the file of that name in "System32/Drivers" when it exists there,
// else the empty text.
AnsiString FindDriverFile(const AnsiString& relativePath);

// Reads the text two characters at a time as base-16 bytes into out, at most
// outSize of them; an odd last character is ignored. Returns the bytes stored.
int HexTextToBytes(const AnsiString& text, std::uint8_t* out, std::size_t outSize);

// True when every character is a hexadecimal digit (also for the empty text).
bool IsHexText(const AnsiString& text);
// The value of one hexadecimal digit, -1 for any other character.
int HexDigitValue(char c);
