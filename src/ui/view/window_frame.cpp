/*
 * Pure arithmetic for window frames and picture sizes. Both frame functions work from the frame at
 * the start of the drag and the total pointer offset, so clamping and rounding never add up from
 * step to step.
 */
#include "ui/view/window_frame.h"

#include <algorithm>
#include <cmath>

namespace avrel::view {

WindowFrame resized_frame(const WindowFrame& start, ResizeEdge edge, int dx, int dy, int min_width,
                          int min_height) {
  WindowFrame f = start;
  switch (edge) {
    case ResizeEdge::right:
      f.width = std::max(min_width, start.width + dx);
      break;
    case ResizeEdge::left:
      f.width = std::max(min_width, start.width - dx);
      // Uses the clamped width: x 100, width 800, minimum 600 and dx 300 give width 600 and x 300,
      // so the right edge stays at 900.
      f.x = start.x + start.width - f.width;
      break;
    case ResizeEdge::bottom:
      f.height = std::max(min_height, start.height + dy);
      break;
    case ResizeEdge::top:
      f.height = std::max(min_height, start.height - dy);
      f.y = start.y + start.height - f.height;
      break;
    case ResizeEdge::bottom_right:
      f.width = std::max(min_width, start.width + dx);
      f.height = std::max(min_height, start.height + dy);
      break;
  }
  return f;
}

WindowFrame moved_frame(const WindowFrame& start, int dx, int dy) {
  WindowFrame f = start;
  f.x += dx;
  f.y += dy;
  return f;
}

Size fit_within(uint32_t width, uint32_t height, uint32_t side) {
  if (width == 0 || height == 0) return {};
  // The 1.0 keeps a small picture from being enlarged.
  const double scale = std::min({1.0, double(side) / width, double(side) / height});
  return {std::max<uint32_t>(1, uint32_t(std::lround(width * scale))),
          std::max<uint32_t>(1, uint32_t(std::lround(height * scale)))};
}

}  // namespace avrel::view
