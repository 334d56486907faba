// Torvane: the wireless-LAN adapter utility.
#include "core/Startup.h"

// The program's version resource: the text the version reader finds in the
// executable file.
[[gnu::used]] static const char FileVersionResource[] = "FileVersion=" TORVANE_VERSION;

int main(int argc, char** argv) {
    return RunTorvane(argc, argv);
}
