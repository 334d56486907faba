// The guard around the window steps of the start: whatever escapes them is
// shown in the exception box and ends the start with status 1.

#include "ui/UiStartup.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class WindowStepsGuard : public testing::Test {
protected:
    void SetUp() override {
        Application->SetExceptionBox(
            [this](const AnsiString&, const AnsiString& text) { shown.push_back(text.str()); });
    }
    void TearDown() override {
        Application->SetExceptionBox([](const AnsiString&, const AnsiString&) {});
    }
    std::vector<std::string> shown;
};

} // namespace

TEST_F(WindowStepsGuard, EveryEscapingExceptionIsShownAndFailsTheStart) {
    EXPECT_EQ(RunGuardedSteps([] { return 0; }), 0);
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(RunGuardedSteps([]() -> int { throw EInvalidGraphic("Bad picture"); }), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"Bad picture."});

    // Not the class library's own: an empty box all the same.
    shown.clear();
    EXPECT_EQ(RunGuardedSteps([]() -> int { throw std::runtime_error("out of range"); }), 1);
    EXPECT_EQ(shown, std::vector<std::string>{""});
    shown.clear();
    EXPECT_EQ(RunGuardedSteps([]() -> int { throw 7; }), 1);
    EXPECT_EQ(shown, std::vector<std::string>{""});
}
