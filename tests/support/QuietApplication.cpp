// The application object of a GUI test program: created once for the whole
// program, with the exception box and log silenced (tests that check them
// install their own), and its components freed before the program ends.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

namespace {

class QuietApplication : public ::testing::Environment {
public:
    void SetUp() override {
        Application->Initialize();
        Application->SetExceptionBox([](const AnsiString&, const AnsiString&) {});
        Application->SetExceptionLog([](const AnsiString&) {});
    }
    void TearDown() override { Application->DestroyComponents(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QuietApplication);

} // namespace
