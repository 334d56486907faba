// A second process for the multi-process tests. Reports on standard output,
// one line per event, and runs until killed.
//   platform_peer mutex NAME          -> "mutex <last error>"
//   platform_peer listen CHANNEL      -> "ready", then "got <message> <wParam> <lParam>"
//   platform_peer hang CHANNEL        -> as listen, but never answers a sender
#include "platform/Windows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Report(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const auto written = ::write(1, text.data(), text.size());
}

[[noreturn]] void WaitForKill() {
    for (;;)
        ::pause();
}

std::string Describe(const platform::BroadcastMessage& message) {
    std::string name = platform::RegisteredMessageName(message.message);
    if (name.empty())
        name = std::to_string(message.message);
    return "got " + name + " " + std::to_string(message.wParam) + " " +
           std::to_string(message.lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const std::string name = argv[2];
    if (mode == "mutex") {
        HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
        Report("mutex " + std::to_string(mutex ? GetLastError() : 0xFFFFFFFFu));
        WaitForKill();
    }
    if (mode == "listen" || mode == "hang") {
        const bool hang = mode == "hang";
        platform::BroadcastListener listener(
            [hang](const platform::BroadcastMessage& message) {
                Report(Describe(message));
                if (hang)
                    WaitForKill();
            },
            name);
        Report(listener.IsListening() ? "ready" : "failed");
        WaitForKill();
    }
    return 2;
}
