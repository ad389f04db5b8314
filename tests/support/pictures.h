// Pictures the tests serve or decode, encoded from a flat colour.
#pragma once

#include <cstdint>
#include <string>

namespace avrel::test {

std::string png_of(uint32_t width, uint32_t height, uint32_t rgba = 0x336699ff);
std::string jpeg_of(uint32_t width, uint32_t height);
// A picture of noise, which does not compress: its file is about width * height * 4 bytes.
std::string noisy_png(uint32_t width, uint32_t height);

// The PNG signature and an 8-bit RGBA header of these sides.
std::string png_start(uint32_t width, uint32_t height);
// One PNG chunk whose length field says `claimed` bytes, whatever `data` holds.
std::string png_chunk(const std::string& type, const std::string& data, uint32_t claimed);
std::string png_chunk(const std::string& type, const std::string& data);
// A zlib stream of `size` zero bytes.
std::string zlib_of_zeros(size_t size);

}  // namespace avrel::test
