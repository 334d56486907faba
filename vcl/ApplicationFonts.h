#pragma once
// Internal to the visual class library: the fonts the program brings along
// (Tahoma from fonts-wine, which lives in Wine's own folder, outside the
// folders fontconfig indexes).

#include <string>
#include <vector>

namespace vcl::detail {

// The program's font files, from the first known folder that holds any.
std::vector<std::string> FindApplicationFontFiles();

// Hands the files to fontconfig as application fonts, so that Qt lists them
// as ordinary families when it first reads the font list. Needs no Qt and
// may run on any thread, but only before Qt first reads the list: fontconfig
// does not guard its font sets against a reader on another thread.
void AddApplicationFontsToFontconfig(const std::vector<std::string>& files);

// Takes files added by AddApplicationFontsToFontconfig as the program's
// fonts: RegisterApplicationFonts has nothing left to do, and the files are
// added again whenever Qt rebuilds its font list (it empties fontconfig's
// application set when it does). Call it on the main thread, with the Qt
// application made.
void AdoptPreparedApplicationFonts(std::vector<std::string> files);

} // namespace vcl::detail
