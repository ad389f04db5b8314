// The pictures compiled into the program, decoded as the window's state side holds them.
#include "ui/embedded_image.h"

#include <gtest/gtest.h>

#include "ui/compiled_assets.h"

namespace avrel {
namespace {

TEST(EmbeddedImage, CompiledPicturesDecodeToStraightRgba) {
  const RgbaImage logo = decode_embedded_image(compiled_logo());
  EXPECT_EQ(logo.width, 1293u);
  EXPECT_EQ(logo.height, 1216u);
  EXPECT_EQ(logo.pixels.size(), 1293u * 1216u * 4u);
  EXPECT_EQ(logo.pixels[3], 0);  // a transparent corner
  const RgbaImage poster = decode_embedded_image(compiled_poster());
  EXPECT_EQ(poster.width, 1774u);
  EXPECT_EQ(poster.height, 887u);
  EXPECT_EQ(poster.pixels[3], 255);
  EXPECT_DEATH(decode_embedded_image("not a picture"), "image intégrée");
}

}  // namespace
}  // namespace avrel
