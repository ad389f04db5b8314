/*
 * Encodes pictures in memory and also builds PNG files piece by piece, so that a test can make one
 * whose header or lengths do not match its data. Whole pictures go from a pixel buffer through
 * stb's writers, which hand their output to append(). The hand-made route starts with png_start()
 * and adds chunks from png_chunk(), with zlib_of_zeros() as possible image data.
 */
#include "support/pictures.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <vector>

// libstb's compressor, which its header declares only inside the implementation.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace avrel::test {
namespace {

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffff;
  for (unsigned char b : bytes) {
    crc ^= b;
    // When the low bit is set, 0 - 1 wraps to all ones and the polynomial is applied; otherwise
    // the mask is 0 and only the shift remains.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string big_endian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// May be called several times for one picture, so it adds to the string and never replaces it.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

std::vector<uint8_t> pixels(uint32_t width, uint32_t height, uint32_t rgba) {
  std::vector<uint8_t> out;
  out.reserve(size_t{width} * height * 4);
  // Red comes first: 0x336699ff gives the bytes 33 66 99 ff. Widening to size_t before multiplying
  // keeps large sides from wrapping at 32 bits.
  for (size_t i = 0; i < size_t{width} * height; ++i)
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(rgba >> shift));
  return out;
}

std::string png_from(const std::vector<uint8_t>& px, uint32_t width, uint32_t height) {
  std::string out;
  stbi_write_png_to_func(append, &out, static_cast<int>(width), static_cast<int>(height), 4,
                         px.data(), static_cast<int>(width * 4));
  return out;
}

}  // namespace

std::string png_of(uint32_t width, uint32_t height, uint32_t rgba) {
  return png_from(pixels(width, height, rgba), width, height);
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
  // The xorshift state must not start at zero, since it would then stay zero and the picture would
  // be flat.
  uint32_t x = 2463534242u;
  for (auto& b : px) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return png_from(px, width, height);
}

// The checksum covers type and data but not the length, so it stays right when the claim is false:
// a claim of 1000 with "abc" writes 00 00 03 e8 before three bytes.
std::string png_chunk(const std::string& type, const std::string& data, uint32_t claimed) {
  return big_endian(claimed) + type + data + big_endian(crc32(type + data));
}

std::string png_chunk(const std::string& type, const std::string& data) {
  return png_chunk(type, data, static_cast<uint32_t>(data.size()));
}

std::string png_start(uint32_t width, uint32_t height) {
  // Depth 8, colour type 6 (RGBA), no interlace.
  const std::string header =
      big_endian(width) + big_endian(height) + std::string("\x08\x06\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header);
}

std::string zlib_of_zeros(size_t size) {
  std::vector<unsigned char> zeros(size);
  int length = 0;
  unsigned char* packed =
      stbi_zlib_compress(zeros.data(), static_cast<int>(zeros.size()), &length, 9);
  // The compressor allocates its result, which is copied here and then freed.
  std::string out(reinterpret_cast<const char*>(packed), static_cast<size_t>(length));
  std::free(packed);
  return out;
}

}  // namespace avrel::test
