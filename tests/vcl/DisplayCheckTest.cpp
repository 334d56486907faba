// Whether windows can be made, asked before Qt tries: for the X11 platform
// the display must answer; other platforms (and a Wayland
// session where Qt has its Wayland platform) are left to Qt.
#include "vcl/Forms.h"

#include <QDir>
#include <QLibraryInfo>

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

// Without its Wayland platform Qt uses X11, whatever WAYLAND_DISPLAY says.
bool QtHasWaylandPlatform() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

} // namespace

TEST(DisplayCheck, OnlyAnX11DisplayThatDoesNotAnswerIsRefused) {
    const std::string unserved = UnservedDisplay();
    const bool waylandLeftToQt = QtHasWaylandPlatform();
    const std::string namedUnserved = "cannot connect to the display \"" + unserved + "\"";
    const struct {
        std::optional<std::string> platform, display, wayland;
        bool reachable;
        const char* reason;
    } cases[] = {
        {"offscreen", std::nullopt, std::nullopt, true, ""},
        {"offscreen:fontengine=freetype", std::nullopt, std::nullopt, true, ""},
        {std::nullopt, std::nullopt, std::nullopt, false, "(DISPLAY is not set)"},
        {"xcb", "", std::nullopt, false, "(DISPLAY is not set)"},
        {std::nullopt, std::nullopt, "wayland-0", waylandLeftToQt,
         waylandLeftToQt ? "" : "(DISPLAY is not set)"},
        {std::nullopt, unserved, "wayland-0", waylandLeftToQt,
         waylandLeftToQt ? "" : "cannot connect to the display"},
        {"xcb", unserved, "wayland-0", false, "cannot connect to the display"},
        {std::nullopt, unserved, std::nullopt, false, namedUnserved.c_str()},
        // What the environment holds reaches a terminal only escaped.
        {std::nullopt, "\x1b]0;x\x07\xc2\x9b", std::nullopt, false, "\"\\x1B]0;x\\x07\\xC2\\x9B\""},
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
