// Pictures the tests serve or decode, encoded from a flat colour.
#pragma once

#include <cstdint>
#include <string>

namespace avrel::test {

std::string png_of(uint32_t width, uint32_t height, uint32_t rgba = 0x336699ff);
std::string jpeg_of(uint32_t width, uint32_t height);
// A picture of noise, which does not compress: its file is about width * height * 4 bytes.
std::string noisy_png(uint32_t width, uint32_t height);

}  // namespace avrel::test
