#include "core/image.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "support/pictures.h"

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

// Far below what any huge claim or expansion would take.
constexpr size_t kSmall = 128 * 1024;

TEST(DecodeImage, ChunkClaimingMoreThanTheFileHoldsTakesNoMemory) {
  // The two fuzzing finds: a 1 x 1 and a 64 x 1 picture whose data chunk claims 1 GiB.
  const struct {
    uint32_t width;
    size_t size;
  } cases[] = {{1, 71}, {64, 59}};
  for (const auto& c : cases) {
    const std::string start = test::png_start(c.width, 1);
    const std::string png =
        start + test::png_chunk("IDAT", std::string(c.size - start.size() - 12, 'x'), 1u << 30);
    ASSERT_EQ(png.size(), c.size);
    EXPECT_FALSE(decode_image(as_bytes(png), 1024)) << c.size;
    EXPECT_LT(largest_decoder_allocation(), kSmall) << c.size;
  }
  // A last chunk cut short by a byte is refused the same way.
  const std::string good = test::png_of(4, 4);
  EXPECT_FALSE(decode_image(as_bytes(good.substr(0, good.size() - 1)), 1024));
}

TEST(DecodeImage, DataThatExpandsPastTheDeclaredSidesTakesNoMemory) {
  // 1 x 1 declared; the compressed data inflates to 16 MiB.
  const std::string bomb = test::png_start(1, 1) +
                           test::png_chunk("IDAT", test::zlib_of_zeros(16 << 20)) +
                           test::png_chunk("IEND", "");
  ASSERT_LT(bomb.size(), 262'144u);
  EXPECT_FALSE(decode_image(as_bytes(bomb), 1024));
  EXPECT_LT(largest_decoder_allocation(), kSmall);

  // A picture of the sides its data holds decodes within its own bound.
  const std::string png = test::noisy_png(256, 256);
  ASSERT_TRUE(decode_image(as_bytes(png), 1024));
  EXPECT_GE(largest_decoder_allocation(), 256u * 256 * 4);
  EXPECT_LT(largest_decoder_allocation(), 2u * 272 * 272 * 8 + 64 * 1024 + 1);
  ASSERT_TRUE(decode_image(as_bytes(test::jpeg_of(300, 200)), 1024));
}

// The JPEG with one more Huffman table, for the luminance's DC, just before its scan: the last
// table defined is the one the scan uses.
std::string with_dc_table(const std::string& jpeg, const std::array<uint8_t, 16>& counts) {
  const size_t values = std::accumulate(counts.begin(), counts.end(), size_t{0});
  const size_t length = 2 + 1 + counts.size() + values;
  std::string segment = {'\xff', '\xc4', static_cast<char>(length >> 8), static_cast<char>(length),
                         '\0'};
  for (uint8_t c : counts) segment += static_cast<char>(c);
  for (size_t i = 0; i < values; ++i) segment += static_cast<char>(i % 12);
  const size_t scan = jpeg.find("\xff\xda");
  EXPECT_NE(scan, std::string::npos);
  return jpeg.substr(0, scan) + segment + jpeg.substr(scan);
}

TEST(DecodeImage, JpegWithABadHuffmanTableDecodesNothing) {
  const std::string jpeg = test::jpeg_of(16, 16);
  const struct {
    const char* what;
    std::array<uint8_t, 16> counts;
    bool decodes;
  } cases[] = {
      // The standard table once more: the picture itself is sound.
      {"standard table", {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, true},
      // One past the 256 symbols a table holds, then far past.
      {"257 codes", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255}, false},
      {"272 codes", {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17}, false},
      // Three codes of one bit, and five of two: more than the lengths can hold.
      {"1-bit codes overflow", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"2-bit codes overflow", {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    const auto image = decode_image(as_bytes(with_dc_table(jpeg, c.counts)), 1024);
    EXPECT_EQ(image.has_value(), c.decodes) << c.what;
    if (!c.decodes) {
      EXPECT_FALSE(decode_image_failure().empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace avrel
