#include "core/image.h"

#include <gtest/gtest.h>

#include "pictures.h"

namespace avrel {
namespace {

std::span<const std::byte> as_bytes(const std::string& s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}

TEST(DecodeImage, PngAndJpegToRgbaAtTheirOwnSize) {
  const auto png = decode_image(as_bytes(test::png_of(3, 2, 0x11223344)), 1024);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3u);
  EXPECT_EQ(png->height, 2u);
  ASSERT_EQ(png->pixels.size(), 24u);
  EXPECT_EQ(png->pixels[0], 0x11);
  EXPECT_EQ(png->pixels[3], 0x44);

  const auto jpeg = decode_image(as_bytes(test::jpeg_of(8, 4)), 1024);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->pixels.size(), 8u * 4 * 4);
  EXPECT_EQ(jpeg->pixels[3], 0xff);  // opaque once converted
}

TEST(DecodeImage, RefusesOversizedDamagedAndOtherFormats) {
  EXPECT_TRUE(decode_image(as_bytes(test::png_of(1024, 1)), 1024));
  EXPECT_FALSE(decode_image(as_bytes(test::png_of(1025, 1)), 1024));
  EXPECT_FALSE(decode_image(as_bytes(test::png_of(1, 1025)), 1024));
  const std::string png = test::png_of(16, 16);
  EXPECT_FALSE(decode_image(as_bytes(png.substr(0, png.size() / 2)), 1024));
  EXPECT_FALSE(
      decode_image(as_bytes(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)), 1024));
  EXPECT_FALSE(decode_image({}, 1024));
}

}  // namespace
}  // namespace avrel
