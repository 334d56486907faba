// The application and the fixtures of the forms tests.

#include "FormsTestSupport.h"
#include "vcl/WidgetHost.h"

#include "core/Udefine.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <fstream>

namespace formstest {

// Three passes rather than one, so that work an earlier pass leaves queued, such as a repaint,
// gets another turn before the caller looks. It does not wait: with nothing pending it returns at
// once.
void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Pending events run first so that the grab sees the settled form. The returned image is the grab
// itself, not read back from the file.
QImage SaveScreenshot(TWinControl* form, const std::string& name) {
    ProcessEvents();
    const QImage image = vcl::detail::WidgetOf(form)->grab().toImage();
    const std::filesystem::path dir =
        std::filesystem::path(TORVANE_TEST_BIN_DIR).parent_path() / "tests" / "screenshots";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
    return image;
}

void GlobalFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "formstest.XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's, so it needs the writable buffer of
    // pattern.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteSettings("");
    WriteStrings("");
    GlobalVar.AppPath = (dir_.string() + "/").c_str();
    GlobalVar.AppTitle = "Torvane";
    GlobalVar.MsgTitle = "Torvane Message";
    GlobalVar.SetIni = std::make_unique<TIniFile>((dir_ / "Torvane.bin").string());
    GlobalVar.StrIni = std::make_unique<TIniFile>((dir_ / "Torvane.ini").string());
}

// The hooks go first because they may refer to the test that is ending, and the ini objects go
// before the folder holding their files.
void GlobalFixture::TearDown() {
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    GlobalVar.StrIni.reset();
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ignored);
}

void GlobalFixture::WriteSettings(const std::string& text) {
    WriteFile("Torvane.bin", text);
}

void GlobalFixture::WriteStrings(const std::string& text) {
    WriteFile("Torvane.ini", text);
}

std::string GlobalFixture::WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string GlobalFixture::WritePicture(const std::string& relative, int width, int height,
                                        unsigned rgb) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB888);
    // fromRgb ignores the top byte, so 0x3366CC is opaque although its alpha bits are zero.
    image.fill(QColor::fromRgb(rgb));
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path.string();
}

// The skin form goes while GlobalVar still has its files. A test that never called CreateSkin
// deletes null here, which does nothing.
void SkinFixture::TearDown() {
    delete FormRes;
    FormRes = nullptr;
    GlobalFixture::TearDown();
}

void SkinFixture::CreateSkin() {
    delete FormRes;
    FormRes = new TFormRes(Application);
}

} // namespace formstest
