// The cursor shapes the desktop's standard set lacks (GLFW 3.3 has neither a diagonal resize
// arrow nor a grab hand), drawn by us: a dark shape with a light rim.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/view/widgets.h"

namespace avrel::view {

struct CursorImage {
  int side = 0;  // square, in pixels
  int hot_x = 0, hot_y = 0;
  std::vector<uint8_t> rgba;  // straight RGBA, row by row
};

// The drawn image of the shape; nothing for a shape the desktop has.
std::optional<CursorImage> drawn_cursor(CursorShape shape);

}  // namespace avrel::view
