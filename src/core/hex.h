// Hexadecimal text of bytes, and back.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace avrel {

std::string hex_lower(std::span<const std::byte> bytes);
std::string hex_upper(std::span<const std::byte> bytes);
// Nothing when the text has odd length or a character that is not hexadecimal (either case).
std::optional<std::vector<std::byte>> hex_decode(std::string_view text);
// Exactly `length` hexadecimal digits of either case.
bool is_hex_text(std::string_view text, size_t length);

}  // namespace avrel
