// The window's own move and resize: GLFW 3.3 has no system move or resize for a window without
// decorations, so the window follows the pointer by hand. Pure, in screen pixels.
#pragma once

#include <cstdint>

namespace avrel::view {

struct WindowFrame {
  int x = 0;  // position of the inner area on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowFrame&) const = default;
};

enum class ResizeEdge : uint8_t { right, left, bottom, top, bottom_right };

// The frame after the pointer moved by (dx, dy) since the drag began on that edge or corner, never
// smaller than the minimum; the opposite edge stays where it was.
WindowFrame resized_frame(const WindowFrame& start, ResizeEdge edge, int dx, int dy, int min_width,
                          int min_height);
// The frame after a move by (dx, dy) since the drag began.
WindowFrame moved_frame(const WindowFrame& start, int dx, int dy);

// The size of a picture of `width` × `height` scaled down to fit within a square of `side`,
// keeping its proportions (rounded, at least 1): 1293 × 1216 fits 128 as 128 × 120.
struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const Size&) const = default;
};
Size fit_within(uint32_t width, uint32_t height, uint32_t side);

}  // namespace avrel::view
