// UTF-8 decoding, strict: overlong forms, surrogates and values past U+10FFFF are ill-formed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace avrel {

// Decodes one sequence at `i` and moves past it; -1 (and `i` unchanged) when it is ill-formed.
int32_t next_code_point(std::string_view s, size_t& i);
bool is_valid_utf8(std::string_view s);
// Where the character at `i` ends: past its code point, or one byte further when it is
// ill-formed (such a byte counts as one character, as the window shows it).
size_t next_char_end(std::string_view s, size_t i);
// The characters of the text, counted that way.
size_t count_chars(std::string_view s);
// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t c);

}  // namespace avrel
