// A digest of a frame's draw data, so that a frame that would paint what the screen already shows
// is not painted again.
#pragma once

#include <cstdint>

struct ImDrawData;

namespace avrel::view {

// Everything the renderer reads from the draw data, with the framebuffer's size, hashed: two
// frames with the same digest paint the same pixels.
uint64_t draw_digest(const ImDrawData& data, int framebuffer_width, int framebuffer_height);

}  // namespace avrel::view
