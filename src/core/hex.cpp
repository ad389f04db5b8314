/*
 * Turns bytes into two digits each, high half first, with one encoder for both letter cases, and
 * shares one digit reader between decoding and checking.
 */
#include "core/hex.h"

namespace avrel {
namespace {

std::string encode(std::span<const std::byte> bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::byte b : bytes) {
    const auto v = std::to_integer<unsigned>(b);
    // For 0xA7, the shift gives 10 and the mask 7, so the lower-case table writes "a7".
    out.push_back(digits[v >> 4]);
    out.push_back(digits[v & 15]);
  }
  return out;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hex_lower(std::span<const std::byte> bytes) {
  return encode(bytes, "0123456789abcdef");
}
std::string hex_upper(std::span<const std::byte> bytes) {
  return encode(bytes, "0123456789ABCDEF");
}

std::optional<std::vector<std::byte>> hex_decode(std::string_view text) {
  // An even length also keeps text[i + 1] below within the text. Empty text passes and decodes to
  // no bytes.
  if (text.size() % 2) return std::nullopt;
  std::vector<std::byte> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit_value(text[i]);
    const int lo = digit_value(text[i + 1]);
    // One bad digit discards the bytes already decoded, so no partial result gets out.
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::byte>(hi * 16 + lo));
  }
  return out;
}

bool is_hex_text(std::string_view text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (digit_value(c) < 0) return false;
  return true;
}

}  // namespace avrel
