#pragma once
// Shared by the user-interface tests: one application per test program and
// a fixture that gives the global state a private settings file and string
// file.

#include "vcl/AnsiString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace uitest {

void ProcessEvents();

// Settings and strings written as whole files, installed in GlobalVar for
// the length of a test.
class IniFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void WriteSettings(const std::string& text);
    void WriteStrings(const std::string& text);

private:
    std::filesystem::path dir_;
};

} // namespace uitest
