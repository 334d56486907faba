// Socket naming shared by the broadcast sender and listener (internal).
#pragma once

#include <optional>
#include <string>
#include <sys/un.h>

namespace platform::detail {

// "<channel>.<pid>.<n>.sock"
std::string BroadcastSocketName(const std::string& channel, long pid, unsigned n);

// True when fileName is a socket name of exactly this channel.
bool IsBroadcastSocketOf(const std::string& fileName, const std::string& channel);

// The socket address of path; nothing when the path is too long for one.
std::optional<sockaddr_un> UnixAddress(const std::string& path);

} // namespace platform::detail
