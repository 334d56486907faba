// Standard base64 with padding (internal to platform/).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Base64Encode(const std::vector<unsigned char>& data);
// Strict: nothing for a length that is no multiple of 4, a character outside
// the alphabet, or padding anywhere but at the end.
std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text);

} // namespace platform
