#pragma once
// Shared by the tests of the skin form, the message box and the about box:
// one application per test program, a global state on private settings and
// string files in a private program folder, and pictures written as files.

#include "vcl/AnsiString.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TWinControl;

namespace formstest {

void ProcessEvents();

// The pixels of a shown form, saved as <build>/tests/screenshots/<name>.png.
QImage SaveScreenshot(TWinControl* form, const std::string& name);

// GlobalVar on a private program folder: AppPath, settings file, string
// file, titles. The skin form is not created.
class GlobalFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteSettings(const std::string& text);
    void WriteStrings(const std::string& text);
    // A file in the program folder (folders created as needed).
    std::string WriteFile(const std::string& relative, const std::string& bytes);
    // A picture of one colour (0xRRGGBB) saved in the format of the extension.
    std::string WritePicture(const std::string& relative, int width, int height,
                             unsigned rgb = 0x3366CC);
    const std::filesystem::path& Folder() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// The same, with the skin form created after the settings are written.
class SkinFixture : public GlobalFixture {
protected:
    void TearDown() override;
    void CreateSkin();
};

} // namespace formstest
