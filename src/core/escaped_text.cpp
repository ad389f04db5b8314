#include "core/escaped_text.h"

#include <cstdio>

#include "core/utf8.h"

namespace avrel {
namespace {

constexpr size_t kOutsideTextLimit = 80;

// The written form of one character; `bytes` is its UTF-8 text.
std::string escaped_char(int32_t cp, std::string_view bytes) {
  switch (cp) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\0':
      return "\\0";
    default:
      break;
  }
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
    return buf;
  }
  return std::string(bytes);
}

// Calls `put` with the written form of each character in turn until it returns false.
template <class Put>
void for_each_escaped(std::string_view text, Put put) {
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const int32_t cp = next_code_point(text, i);
    const std::string piece =
        cp < 0 ? std::string("\uFFFD") : escaped_char(cp, text.substr(start, i - start));
    if (cp < 0) ++i;
    if (!put(piece)) return;
  }
}

// Characters, not bytes, of a text that is already valid UTF-8.
size_t char_count(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_escaped(text, [&](const std::string& piece) {
    out += piece;
    return true;
  });
  return out;
}

std::string outside_text(std::string_view text) {
  std::string out;
  size_t chars = 0;
  bool cut = false;
  std::string pending;  // the piece that reaches the 80th character, kept only if it is the last
  for_each_escaped(text, [&](const std::string& piece) {
    if (!pending.empty()) {
      cut = true;
      return false;
    }
    const size_t n = char_count(piece);
    if (chars + n < kOutsideTextLimit) {
      out += piece;
      chars += n;
    } else if (chars + n == kOutsideTextLimit) {
      pending = piece;
    } else {
      cut = true;
      return false;
    }
    return true;
  });
  if (cut) return out + "…";
  return out + pending;
}

}  // namespace avrel
