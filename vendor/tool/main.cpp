// vantorsim: changes the world of the simulated adapter library while
// programs that loaded it run, and tells them over the broadcast channel.

#include "vendor/tool/Commands.h"

#include "platform/TextEscape.h"

#ifdef VANTORSIM_HAVE_BROADCAST
#include "platform/Broadcast.h"
#include "platform/UserDirs.h"
#include "platform/WinTypes.h"
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Writes text as lines (a last line without its line end gets one), each
// with its control characters shown as \xNN: messages echo arguments, paths
// and world texts.
void PrintLines(std::FILE* to, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() || start == 0) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::fprintf(to, "%s\n", platform::EscapeControls(text.substr(start, end - start)).c_str());
        start = end + 1;
    }
}

// Every message on standard error starts with the tool's name.
void PrintError(const std::string& text) {
    PrintLines(stderr, "vantorsim: " + text);
}

#ifdef VANTORSIM_HAVE_BROADCAST
// Sends the notice a command asked for; the number of instances reached, -1 on failure.
int SendNotice(const std::string& channel, vantorsim::Notice notice) {
    switch (notice) {
    case vantorsim::Notice::DeviceChange:
        return platform::BroadcastDeviceNotice(channel, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    case vantorsim::Notice::PowerSuspend:
        return platform::BroadcastDeviceNotice(channel, WM_POWERBROADCAST, PBT_APMSUSPEND);
    case vantorsim::Notice::PowerResume: {
        // As the system does after a resume the user started: first the
        // automatic resume, then the resume from suspend.
        const int reached =
            platform::BroadcastDeviceNotice(channel, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
        const int second =
            platform::BroadcastDeviceNotice(channel, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
        return reached < 0 ? second : reached;
    }
    case vantorsim::Notice::None:
        break;
    }
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::string channel = "Quillon";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--channel" && args.empty()) {
            if (i + 1 >= argc) {
                PrintError("--channel needs a name\n" + vantorsim::UsageText());
                return 2;
            }
            channel = argv[++i];
        } else if ((arg == "--help" || arg == "-h") && args.empty()) {
            std::fputs(vantorsim::UsageText().c_str(), stdout);
            return 0;
        } else {
            args.push_back(arg);
        }
    }
#ifdef VANTORSIM_HAVE_BROADCAST
    if (!platform::IsValidObjectName(channel)) {
        PrintError("the channel name '" + channel + "' is not valid");
        return 1;
    }
#endif

    // Wrong usage is told as such even where no world can be had.
    if (const auto wrong = vantorsim::CheckUsage(args)) {
        PrintError(wrong->message);
        return wrong->exitCode;
    }
    std::string error;
    const auto statePath = vantorsim::StatePath(error);
    if (!statePath) {
        PrintError(error);
        return 1;
    }
    vantorsim::StateStore store(*statePath, vantorsim::ScenarioPath(ProgramFolder()));
    const vantorsim::CommandResult result = vantorsim::RunCommand(store, args);
    if (result.exitCode != 0) {
        PrintError(result.message);
        return result.exitCode;
    }
    PrintLines(stdout, result.message);
    if (result.notice != vantorsim::Notice::None) {
#ifdef VANTORSIM_HAVE_BROADCAST
        const int reached = SendNotice(channel, result.notice);
        if (reached < 0) {
            PrintError("the notice could not be sent on channel " + channel);
        } else {
            std::printf("notice sent to %d running instance%s\n", reached, reached == 1 ? "" : "s");
        }
#else
        PrintError("built without the broadcast channel; no notice sent");
#endif
    }
    return 0;
}
