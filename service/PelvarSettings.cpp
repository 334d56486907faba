/*
 * Supplies the launcher's settings and the rules for the two names taken from them.
 * ReadPelvarSettings falls back to defaults instead of failing, and checks nothing it reads: the
 * service name is tested later by IsValidIdent, through SetName, and the program name by
 * ProgramInServiceFolder at launch.
 */
#include "service/PelvarSettings.h"

#include "core/Udebug.h"
#include "service/Report.h"
#include "vcl/IniFiles.h"

#include <sstream>
#include <string>

TPelvarSettings ReadPelvarSettings(const AnsiString& settingsFile) {
    const TIniFile ini(settingsFile);
    TPelvarSettings settings{"XKM770Q", "VantorCfg.exe", "/Service"};
    // A settings file that cannot be read (a FIFO, a device, far too large)
    // is not waited on: the launcher goes on with its defaults.
    const AnsiString problem = ini.ReadProblem();
    if (!problem.IsEmpty()) {
        DebugLog("%s; default settings are used", problem.c_str());
        ReportOnStderr(problem + "; default settings are used.");
        return settings;
    }
    try {
        // Each field already holds its default and is passed as the fallback for its own key.
        settings.DevShortName = ini.ReadString("Product", "DevShortName", settings.DevShortName);
        settings.ExecutableFileName =
            ini.ReadString("Setting", "ExecutableFileName", settings.ExecutableFileName);
        settings.Parameter = ini.ReadString("Setting", "Parameter", settings.Parameter);
    } catch (const std::exception& failure) {
        DebugLog("Settings: %s; default settings are used", failure.what());
        ReportOnStderr(AnsiString(failure.what()) + "; default settings are used.");
        // Built afresh, because settings may already hold keys read before the failure, and the
        // result must not mix them with defaults.
        return TPelvarSettings{"XKM770Q", "VantorCfg.exe", "/Service"};
    }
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
    // Done before the checks, so that "..\x.exe" is seen as having a ".." part.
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
