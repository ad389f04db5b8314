/*
 * Encodes small pictures in memory with stb_image_write, which hands its output to a callback that
 * collects it in a string. Flat pictures share one pixel helper; the noisy one makes its own
 * pixels so that the file stays large.
 */
#include "pictures.h"

#include <stb_image_write.h>

#include <vector>

namespace avrel::test {
namespace {

// The context is the caller's std::string. The encoder may call this several times for one file,
// so the data is added, not assigned.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// Red comes first: 0x11223344 gives the bytes 11 22 33 44 for each pixel.
std::vector<uint8_t> pixels(uint32_t width, uint32_t height, uint32_t rgba) {
  std::vector<uint8_t> out;
  out.reserve(size_t{width} * height * 4);
  for (size_t i = 0; i < size_t{width} * height; ++i)
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(rgba >> shift));
  return out;
}

}  // namespace

std::string png_of(uint32_t width, uint32_t height, uint32_t rgba) {
  std::string out;
  const auto px = pixels(width, height, rgba);
  stbi_write_png_to_func(append, &out, static_cast<int>(width), static_cast<int>(height), 4,
                         px.data(), static_cast<int>(width * 4));
  return out;
}

std::string jpeg_of(uint32_t width, uint32_t height) {
  std::string out;
  const auto px = pixels(width, height, 0x808080ff);
  stbi_write_jpg_to_func(append, &out, static_cast<int>(width), static_cast<int>(height), 4,
                         px.data(), 90);
  return out;
}

std::string noisy_png(uint32_t width, uint32_t height) {
  std::vector<uint8_t> px(size_t{width} * height * 4);
  // A fixed seed gives the same picture on each run. It must not be 0, from which these shifts and
  // xors would never get away.
  uint32_t x = 2463534242u;
  for (auto& b : px) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  std::string out;
  stbi_write_png_to_func(append, &out, static_cast<int>(width), static_cast<int>(height), 4,
                         px.data(), static_cast<int>(width * 4));
  return out;
}

}  // namespace avrel::test
