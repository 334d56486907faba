// Every test program runs headless, in the C locale and with the Fusion style,
// and knows where the sources and the built programs are, whether it is
// started by CTest or by hand. Values already set in the environment win.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
        setenv("LC_ALL", "C", 0);
        setenv("TORVANE_SOURCE_DIR", TORVANE_TEST_SOURCE_DIR, 0);
        setenv("TORVANE_BIN_DIR", TORVANE_TEST_BIN_DIR, 0);
    }
};

const TestEnvironment environment;

} // namespace

// Fontconfig and the session bus library keep caches for the life of the
// process, and the Qt application object is left to the end of the process on
// purpose; the leak checker of the sanitizer build would report them at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
