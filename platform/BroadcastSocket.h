// Socket naming shared by the broadcast sender and listener (internal).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/un.h>

namespace platform::detail {

// "<channel>.<pid>.<n>.sock"
std::string BroadcastSocketName(const std::string& channel, long pid, unsigned n);

// True when fileName is a socket name of exactly this channel.
bool IsBroadcastSocketOf(const std::string& fileName, const std::string& channel);

// The longest path a socket address holds (its terminating NUL aside).
inline constexpr std::size_t kMaxSocketPathLength = sizeof(sockaddr_un::sun_path) - 1;

// The socket address of path; nothing when the path is too long for one.
std::optional<sockaddr_un> UnixAddress(const std::string& path);

} // namespace platform::detail
