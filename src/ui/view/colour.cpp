/*
 * Computes premultiplied colours in integers, except white, whose channels need the sRGB curve.
 */
#include "ui/view/colour.h"

#include <cmath>

namespace avrel::view {
namespace {

uint8_t times_alpha(uint8_t c, uint8_t a) {
  // Adding 127 rounds to nearest: at a = 1, c = 128 gives 255 / 255 = 1 and c = 127 gives 254 /
  // 255 = 0.
  return uint8_t((unsigned{c} * a + 127) / 255);
}

}  // namespace

Colour rgb_unmultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return rgba_premultiplied(times_alpha(r, a), times_alpha(g, a), times_alpha(b, a), a);
}

Colour white_alpha(uint8_t a) {
  const double linear = a / 255.0;
  const double encoded =
      linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  const auto c = uint8_t(std::lround(encoded * 255.0));
  return rgba_premultiplied(c, c, c, a);
}

void premultiply(std::span<uint8_t> rgba) {
  // A trailing group of fewer than four bytes stays untouched.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const uint8_t a = rgba[i + 3];
    for (size_t c = 0; c < 3; ++c) rgba[i + c] = times_alpha(rgba[i + c], a);
  }
}

}  // namespace avrel::view
