#include "core/image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace avrel {
namespace {

// Every allocation of the decoder goes through these, so that none can exceed what the picture's
// declared sides need: a small file that claims a huge chunk, or a compressed stream that
// expands without end, fails instead of taking the memory.
thread_local size_t allocation_cap = 0;
thread_local size_t largest_granted = 0;

void* capped_malloc(size_t size) {
  if (size > allocation_cap) return nullptr;
  largest_granted = std::max(largest_granted, size);
  return std::malloc(size);
}

void* capped_realloc(void* old, size_t size) {
  if (size > allocation_cap) return nullptr;
  largest_granted = std::max(largest_granted, size);
  return std::realloc(old, size);
}

}  // namespace
}  // namespace avrel

// The decoder is compiled here, private to this file, with the two formats the program receives
// and the capped allocation.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MALLOC(size) avrel::capped_malloc(size)
#define STBI_REALLOC(old, size) avrel::capped_realloc(old, size)
#define STBI_FREE(p) std::free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace avrel {
namespace {

// Room for the decoder's own state and tables, whatever the picture.
constexpr size_t kDecoderSlack = 64 * 1024;

uint32_t big_endian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Whether every chunk of the PNG, up to its end marker, lies within the file.
bool png_chunks_fit(std::span<const std::byte> bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = 8;
  while (bytes.size() - at >= 8) {
    const uint64_t length = big_endian32(data + at);
    // Length, type, data and checksum.
    if (length > 0x7fffffff || length + 12 > bytes.size() - at) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return at == bytes.size();
}

// The most any one buffer of the decoder needs for a picture of these sides: 16-bit RGBA with
// the format's padding and filter bytes, doubled for the way buffers grow, and the slack.
size_t allocation_cap_for(uint32_t width, uint32_t height) {
  return 2 * ((size_t{width} + 16) * (size_t{height} + 16) * 8) + kDecoderSlack;
}

struct CapScope {
  explicit CapScope(size_t cap) { allocation_cap = cap; }
  ~CapScope() { allocation_cap = 0; }
};

}  // namespace

std::optional<RgbaImage> decode_image(std::span<const std::byte> bytes, uint32_t max_side) {
  largest_granted = 0;
  if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  // Only the two formats the program receives.
  const bool png = bytes.size() >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
  const bool jpeg = bytes.size() >= 3 && std::memcmp(data, "\xff\xd8\xff", 3) == 0;
  if (!png && !jpeg) return std::nullopt;
  if (png && !png_chunks_fit(bytes)) return std::nullopt;

  int w = 0, h = 0, channels = 0;
  {
    CapScope cap(kDecoderSlack);
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return std::nullopt;
  }
  if (w <= 0 || h <= 0 || static_cast<uint32_t>(w) > max_side ||
      static_cast<uint32_t>(h) > max_side)
    return std::nullopt;

  CapScope cap(allocation_cap_for(static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, len, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels) return std::nullopt;
  RgbaImage image;
  image.width = static_cast<uint32_t>(w);
  image.height = static_cast<uint32_t>(h);
  const size_t size = image.width * size_t{image.height} * 4;
  image.pixels.assign(pixels.get(), pixels.get() + size);
  return image;
}

size_t largest_decoder_allocation() {
  return largest_granted;
}

}  // namespace avrel
