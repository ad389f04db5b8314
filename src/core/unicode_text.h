// Unicode operations on UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace avrel {

// The text without Unicode White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);
// The full Unicode lower-case mapping, independent of the locale.
std::string to_lower_full(std::string_view text);
// The full Unicode upper-case mapping, independent of the locale: "é" gives "É", "ß" "SS".
std::string to_upper_full(std::string_view text);
// The upper-case form of one character when that form is exactly one character; otherwise, as
// for "ß", the character itself.
char32_t upper_single(char32_t c);
// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace avrel
