/*
 * Draws the missing cursors from shape tests instead of stored pictures. drawn_cursor picks a test
 * that says whether a pixel is inside the shape, and make_cursor runs it over the square to fill
 * in the body and its rim.
 */
#include "ui/view/cursor_images.h"

#include <cstdlib>
#include <functional>

namespace avrel::view {
namespace {

constexpr int kSide = 32;

CursorImage make_cursor(const std::function<bool(int, int)>& inside) {
  CursorImage image{kSide, kSide / 2, kSide / 2, std::vector<uint8_t>(kSide * kSide * 4, 0)};
  auto at = [&](int x, int y) {
    // Neighbours beyond the edge count as outside, so the rim test below can ask about x = -1 or x
    // = 32.
    return x >= 0 && y >= 0 && x < kSide && y < kSide && inside(x, y);
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &image.rgba[size_t(y * kSide + x) * 4];
      if (at(x, y)) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
      } else if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) {
        p[0] = p[1] = p[2] = p[3] = 255;
      }
    }
  }
  return image;
}

bool diagonal_arrows(int x, int y) {
  const bool shaft = std::abs(x - y) <= 1 && x >= 7 && x <= 24;
  // A right triangle with its corner at (4, 4) and legs reaching (13, 4) and (4, 13); head_bottom
  // is its mirror through the centre, with its corner at (27, 27).
  const bool head_top = x >= 4 && y >= 4 && x + y <= 17;
  const bool head_bottom = x <= 27 && y <= 27 && x + y >= 45;
  return shaft || head_top || head_bottom;
}

bool open_hand(int x, int y) {
  const bool palm = x >= 9 && x <= 23 && y >= 14 && y <= 26;
  const bool finger =
      y >= 6 && y < 14 &&
      (x == 10 || x == 11 || x == 14 || x == 15 || x == 18 || x == 19 || x == 22 || x == 23);
  const bool thumb = x >= 5 && x < 9 && y >= 16 && y <= 20;
  return palm || finger || thumb;
}

}  // namespace

std::optional<CursorImage> drawn_cursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::resize_nwse:
      return make_cursor(diagonal_arrows);
    case CursorShape::grab:
      return make_cursor(open_hand);
    default:
      return std::nullopt;
  }
}

}  // namespace avrel::view
