// The application for the user-interface tests and the settings fixture.

#include "UiTestSupport.h"

#include "core/Udefine.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"

#include <QCoreApplication>

#include <cstdlib>
#include <fstream>

namespace uitest {

// Pumps pending Qt events in three rounds, as handling one event may post another, and gives each
// test its own temporary directory with a settings and a string file.
void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void IniFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "uitest.XXXXXX").string();
    // mkdtemp writes the final name into the buffer, so the pattern must be a writable string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteSettings("");
    WriteStrings("");
    GlobalVar.SetIni = std::make_unique<TIniFile>((dir_ / "settings.ini").string());
    GlobalVar.StrIni = std::make_unique<TIniFile>((dir_ / "strings.ini").string());
}

void IniFixture::TearDown() {
    GlobalVar.SetIni.reset();
    GlobalVar.StrIni.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void IniFixture::WriteSettings(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller goes on.
    std::ofstream(dir_ / "settings.ini", std::ios::binary) << text;
}

void IniFixture::WriteStrings(const std::string& text) {
    std::ofstream(dir_ / "strings.ini", std::ios::binary) << text;
}

} // namespace uitest
