#include "core/image.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace avrel {

std::optional<RgbaImage> decode_image(std::span<const std::byte> bytes, uint32_t max_side) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  // Only the two formats the program receives; stb would also take BMP, GIF and others.
  const bool png = bytes.size() >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
  const bool jpeg = bytes.size() >= 3 && std::memcmp(data, "\xff\xd8\xff", 3) == 0;
  if (!png && !jpeg) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return std::nullopt;
  if (w <= 0 || h <= 0 || static_cast<uint32_t>(w) > max_side ||
      static_cast<uint32_t>(h) > max_side)
    return std::nullopt;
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

}  // namespace avrel
