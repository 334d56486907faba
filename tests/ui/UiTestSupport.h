#pragma once
// Shared by the user-interface tests: one application per test program and
// a fixture that gives the global state a private settings file and string
// file.

#include "vcl/AnsiString.h"
#include "vcl/Controls.h"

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

// A named component owned by owner, placed on parent when one is given; the
// owner frees it.
template <class T> T* Make(TComponent* owner, TWinControl* parent, const char* name) {
    auto* c = new T(owner);
    c->SetName(name);
    if (parent)
        c->SetParent(parent);
    return c;
}

} // namespace uitest
