#pragma once
// Internal to the visual class library: the fonts the program brings along
// (Tahoma from fonts-wine, which lives in Wine's own folder, outside the
// folders fontconfig indexes).

#include "vcl/FontStrikes.h"

#include <string>
#include <string_view>
#include <vector>

namespace vcl::detail {

struct ApplicationFontSet {
    std::vector<std::string> files;
    // The pixel sizes at which the bold face has one-bit strikes of its own.
    PixelSizes boldStrikes;
};

// The program's font files, from the first known folder that holds any.
std::vector<std::string> FindApplicationFontFiles();

// The files, with what their faces hold beyond the outlines (reads each
// file's tables: for the loader thread, or once on first need).
ApplicationFontSet FindApplicationFonts();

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
void AdoptPreparedApplicationFonts(ApplicationFontSet fonts);

// Whether bold text of that family and pixel size is drawn from the bold
// face's one-bit strike. fonts-wine's Tahoma Bold carries its weight only
// in its strikes: its outlines are the regular face's, spaced out by the
// bold advances, so antialiased text, which Qt always draws from outlines,
// comes out thin with gaps ("Netw ork"). Qt takes a strike only for text
// drawn without antialiasing and with hinted (whole-pixel) advances.
// Knows the sizes once the program's fonts are registered.
bool DrawsBoldFromStrike(std::string_view family, int pixelSize);

} // namespace vcl::detail
