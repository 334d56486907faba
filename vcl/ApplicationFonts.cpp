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

bool& Registered() {
    static bool registered = false;
    return registered;
}

bool IsTahomaFile(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string prefix = "tahoma";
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

void AddApplicationFontsToFontconfig(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
}

void AdoptPreparedApplicationFonts(std::vector<std::string> files) {
    Registered() = true;
    if (files.empty())
        return;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                     [files = std::move(files)] { AddApplicationFontsToFontconfig(files); });
}

void RegisterApplicationFonts() {
    if (Registered() || !QCoreApplication::instance())
        return;
    Registered() = true;
    // Qt may have read its font list already, so the files go through Qt.
    for (const std::string& file : FindApplicationFontFiles())
        QFontDatabase::addApplicationFont(QFile::decodeName(QByteArray::fromStdString(file)));
}

} // namespace vcl::detail
