#pragma once
// Radio facts: channel and frequency conversion and the channels each
// regulatory domain allows, for stations and for a soft access point.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorsim {

// Centre frequency in kHz of a channel: 1 to 14 in the 2.4 GHz band, 183 to
// 196 in the 4.9 GHz band, 7 to 177 (other than 1 to 14) in the 5 GHz band.
// 0 when the number names no channel.
std::uint32_t ChannelToFrequency(int channel);
// The channel of a centre frequency in kHz; 0 when none lies there.
int FrequencyToChannel(std::uint32_t kHz);
// True for the channels of the 2.4 GHz band.
bool Is24GHzChannel(int channel);

// True for the channels some domain allows: 1 to 14, or a 5 GHz channel of
// the tables below.
bool IsKnownChannel(int channel);

// The domains the simulated adapters know (upper case).
const std::vector<std::string>& KnownDomains();
bool IsKnownDomain(std::string_view domain);

// The channels of a band (1 802.11b, 4 802.11g, 2 802.11a) in a domain
// (compared without regard to letter case), in ascending order; empty for an
// unknown domain or band. A soft access point may not use the channels that
// need radar detection, nor channel 14.
std::vector<int> AllowedChannels(std::string_view domain, int band);
std::vector<int> APAllowedChannels(std::string_view domain, int band);

} // namespace vantorsim
