// Datagrams between instances. The first byte picks the channel the
// listener serves; the rest is the datagram as received. Only the codes that
// cross instances may come through, always with lParam 0, and what comes
// through must cross again unchanged.

#include "platform/Broadcast.h"
#include "platform/WinMessages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "broadcast property broken: %s\n", what);
    std::abort();
}

bool CrossesInstances(const platform::BroadcastMessage& message, const std::string& channel) {
    if (message.message == WM_DEVICECHANGE)
        return message.wParam == DBT_DEVNODES_CHANGED;
    if (message.message == WM_POWERBROADCAST)
        return message.wParam == PBT_APMSUSPEND || message.wParam == PBT_APMRESUMECRITICAL ||
               message.wParam == PBT_APMRESUMESUSPEND || message.wParam == PBT_APMRESUMEAUTOMATIC;
    return message.message == RegisterWindowMessage((channel + "_NotifyMsg").c_str()) &&
           (message.wParam == 1 || message.wParam == 9);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const std::string channels[] = {platform::kDefaultBroadcastChannel, "Quillon2", "q"};
    const std::string& channel = channels[data[0] % 3];
    const auto message = platform::DecodeDatagram(data + 1, size - 1, channel);
    if (!message)
        return 0;
    if (message->lParam != 0 || !CrossesInstances(*message, channel))
        Broken("a message that must not cross was accepted");
    const auto wire = platform::EncodeBroadcast(*message);
    if (!wire)
        Broken("an accepted message cannot be sent on");
    const auto again = platform::DecodeBroadcast(*wire, channel);
    if (!again || again->message != message->message || again->wParam != message->wParam)
        Broken("an accepted message changes when sent on");
    return 0;
}
