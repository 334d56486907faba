#include "service/PelvarSettings.h"

#include "vcl/IniFiles.h"

#include <sstream>
#include <string>

TPelvarSettings ReadPelvarSettings(const AnsiString& settingsFile) {
    const TIniFile ini(settingsFile);
    TPelvarSettings settings;
    settings.DevShortName = ini.ReadString("Product", "DevShortName", "XKM770Q");
    settings.ExecutableFileName = ini.ReadString("Setting", "ExecutableFileName", "VantorCfg.exe");
    settings.Parameter = ini.ReadString("Setting", "Parameter", "/Service");
    return settings;
}

AnsiString PelvarServiceName(const AnsiString& devShortName) {
    return "Pelva_" + devShortName;
}

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidIdent(const AnsiString& name) {
    const std::string& text = name.str();
    if (text.empty() || !(IsAsciiLetter(text[0]) || text[0] == '_'))
        return false;
    for (const char c : text)
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'))
            return false;
    return true;
}

AnsiString ProgramInServiceFolder(const AnsiString& executableFileName) {
    std::string name = executableFileName.str();
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return AnsiString();
    std::istringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..")
            return AnsiString();
    return AnsiString(std::move(name));
}
