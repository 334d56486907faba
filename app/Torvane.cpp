// Torvane: the wireless-LAN adapter utility.
#include "core/Startup.h"
#include "core/ThreadBound.h"
#include "platform/MallocArenas.h"
#include "platform/ProcessEnd.h"
#include "platform/TerminationSignals.h"

#ifdef TORVANE_WITH_UI
#include "ui/UiHooks.h"
#include "ui/UiStartup.h"
#include "vcl/Forms.h"
#endif

// The program's version resource: the text the version reader finds in the
// executable file.
[[gnu::used]] static const char FileVersionResource[] = "FileVersion=" TORVANE_VERSION;

#ifdef TORVANE_WITH_UI
// Fontconfig and the session bus library keep caches for the life of the
// process, and the Qt application object is left to the end of the process on
// purpose; the leak checker of the sanitizer build would report them at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    // First of all: a session that ends while the program starts ends it
    // through its own close path once the loop runs, never by the default
    // action of the signal; and within the close's bound at any moment,
    // even while the main thread cannot run that path (a library call that
    // hangs, a display that does not answer). A reader that went away never
    // ends it either.
    platform::CatchTerminationSignals();
    BoundTheClose();
    platform::IgnoreBrokenPipes();
    platform::ShareOneMallocArena();
#ifdef TORVANE_WITH_UI
    Application->PrepareFonts();
    InstallUiHooks();
    const int status = RunTorvane(argc, argv, RunWindowSteps);
    // From here a thread held in a library call no longer holds up the end.
    platform::BeginProcessEnd(status);
    // The forms go before the static objects they use.
    Application->DestroyComponents();
    return status;
#else
    return RunTorvane(argc, argv);
#endif
}
