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
// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t c);

}  // namespace avrel
