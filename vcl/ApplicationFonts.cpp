// The fonts the program brings along.

#include "vcl/ApplicationFonts.h"

#include "vcl/QtBridge.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vcl::detail {

namespace {

// Finds the Tahoma TrueType files on the system, hands them to the font system and remembers at
// which pixel sizes their bold faces have strikes. There are two routes: FindApplicationFonts,
// AddApplicationFontsToFontconfig and then AdoptPreparedApplicationFonts prepare the fonts ahead
// of Qt, while RegisterApplicationFonts does the whole job through Qt. Both routes set the two
// statics here: the flag that stops a second registration and the size set that
// DrawsBoldFromStrike reads.
bool& Registered() {
    static bool registered = false;
    return registered;
}

PixelSizes& BoldStrikes() {
    static PixelSizes sizes;
    return sizes;
}

// The one family the program brings along (IsTahomaFile).
constexpr std::string_view kProgramFamily = "tahoma";

// Lower-cases the name first, so TAHOMABD.TTF matches too. The length test asks for 6 + 4 = 10
// characters, so prefix and suffix cannot overlap.
bool IsTahomaFile(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string prefix(kProgramFamily);
    const std::string suffix = ".ttf";
    return name.size() >= prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::vector<std::string> FindApplicationFontFiles() {
    namespace fs = std::filesystem;
    // fonts-wine puts Tahoma in Wine's folder; older packages used a folder
    // of the system's font tree.
    const char* const known[] = {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/wine",
                                 "/usr/share/fonts"};
    for (const char* dir : known) {
        std::vector<std::string> files;
        std::error_code error;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied,
                                            error);
        // A folder that does not exist sets error in the constructor, so the loop is skipped; an
        // error during the walk ends it but keeps the files found so far.
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            if (IsTahomaFile(it->path()) && it->is_regular_file(typeError))
                files.push_back(it->path().string());
        }
        if (!files.empty())
            return files;
    }
    return {};
}

ApplicationFontSet FindApplicationFonts() {
    ApplicationFontSet fonts;
    fonts.files = FindApplicationFontFiles();
    for (const std::string& file : fonts.files) {
        const FontFaceStrikes face = ReadFontFileStrikes(file);
        // A regular face's strikes say nothing about how bold text is drawn, so they are left out.
        if (face.bold)
            fonts.boldStrikes |= face.monoStrikes;
    }
    return fonts;
}

void AddApplicationFontsToFontconfig(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
}

void AdoptPreparedApplicationFonts(ApplicationFontSet fonts) {
    // Set even when no files were found, so that RegisterApplicationFonts does not search the
    // folders again.
    Registered() = true;
    BoldStrikes() = fonts.boldStrikes;
    if (fonts.files.empty())
        return;
    // The lambda owns the list, and the connection ends with the application object.
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                     [files = std::move(fonts.files)] { AddApplicationFontsToFontconfig(files); });
}

void RegisterApplicationFonts() {
    // Without an application the flag stays unset, so a later call can still register.
    if (Registered() || !QCoreApplication::instance())
        return;
    Registered() = true;
    // Qt may have read its font list already, so the files go through Qt.
    const ApplicationFontSet fonts = FindApplicationFonts();
    BoldStrikes() = fonts.boldStrikes;
    for (const std::string& file : fonts.files)
        QFontDatabase::addApplicationFont(QFile::decodeName(QByteArray::fromStdString(file)));
}

bool DrawsBoldFromStrike(std::string_view family, int pixelSize) {
    if (pixelSize < 0 || static_cast<std::size_t>(pixelSize) >= BoldStrikes().size() ||
        !BoldStrikes().test(static_cast<std::size_t>(pixelSize)))
        return false;
    // Just the caller's side is lower-cased, as kProgramFamily already is. Lengths must agree too,
    // so "Tahoma Bold" is no match.
    return std::equal(
        family.begin(), family.end(), kProgramFamily.begin(), kProgramFamily.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace vcl::detail
