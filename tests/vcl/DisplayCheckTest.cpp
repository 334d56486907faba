// Whether windows can be made, asked before Qt tries: for the X11 platform
// the display must answer; other platforms (and a Wayland session, where Qt
// chooses) are left to Qt.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets (or with nullopt removes) a variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A display number nobody serves here.
std::string UnservedDisplay() {
    int n = 59999;
    while (::access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0)
        --n;
    return ":" + std::to_string(n);
}

} // namespace

TEST(DisplayCheck, OnlyAnX11DisplayThatDoesNotAnswerIsRefused) {
    const std::string unserved = UnservedDisplay();
    const struct {
        std::optional<std::string> platform, display, wayland;
        bool reachable;
        const char* reason;
    } cases[] = {
        {"offscreen", std::nullopt, std::nullopt, true, ""},
        {"offscreen:fontengine=freetype", std::nullopt, std::nullopt, true, ""},
        {std::nullopt, std::nullopt, std::nullopt, false, "(DISPLAY is not set)"},
        {"xcb", "", std::nullopt, false, "(DISPLAY is not set)"},
        {std::nullopt, std::nullopt, "wayland-0", true, ""},
        {"xcb", unserved, "wayland-0", false, "cannot connect to the display"},
        {std::nullopt, unserved, std::nullopt, false, "cannot connect to the display"},
    };
    for (const auto& c : cases) {
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        AnsiString problem;
        const std::string what = c.platform.value_or("-") + " " + c.display.value_or("-") + " " +
                                 c.wayland.value_or("-");
        EXPECT_EQ(Application->DisplayReachable(&problem), c.reachable) << what;
        EXPECT_NE(problem.str().find(c.reason), std::string::npos) << what << ": " << problem.str();
    }
}
