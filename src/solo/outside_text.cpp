/*
 * Makes text fit for display by decoding it one code point at a time, then escaping, replacing or
 * copying each.
 */
#include "solo/outside_text.h"

#include <cstdio>

#include "core/utf8.h"

namespace avrel {
namespace {

constexpr size_t kShownCharacters = 80;

// U+00E9, for example, takes the two-byte branch and gives C3 A9.
void append_utf8(std::string& out, int32_t cp) {
  const auto c = static_cast<uint32_t>(cp);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string outside_text(std::string_view text) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++shown) {
    // Tested before decoding, so a text of exactly 80 characters gets no "…" and one of 81 does.
    if (shown == kShownCharacters) return out + "…";
    int32_t cp = next_code_point(text, i);
    if (cp < 0) {
      cp = 0xFFFD;
      // Steps over one bad byte, without which the loop would stay on it.
      ++i;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      append_utf8(out, cp);
    }
  }
  return out;
}

}  // namespace avrel
