// Colours of the window: 8-bit RGBA with premultiplied alpha, red first in memory (the toolkit's
// packed 32-bit colour). The renderer blends premultiplied, so these values are what shows.
#pragma once

#include <cstdint>
#include <span>

namespace avrel::view {

using Colour = uint32_t;

constexpr Colour rgba_premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}
// #RRGGBB, opaque.
constexpr Colour hex(uint32_t rrggbb) {
  return rgba_premultiplied(uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb), 255);
}
constexpr uint8_t channel(Colour c, int index) {
  return uint8_t(c >> (8 * index));
}

// RGB (r, g, b) at alpha a, not premultiplied: each channel × a / 255, rounded.
Colour rgb_unmultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// White at alpha a: linear alpha a / 255, its colour channels in the sRGB encoding of that
// coverage, so white at alpha 18 is (75, 75, 75, 18).
Colour white_alpha(uint8_t a);
constexpr Colour black_alpha(uint8_t a) {
  return rgba_premultiplied(0, 0, 0, a);
}
constexpr Colour kTransparent = 0;

// Premultiplies straight RGBA pixels in place, with the rounding of `rgb_unmultiplied`.
void premultiply(std::span<uint8_t> rgba);

}  // namespace avrel::view
