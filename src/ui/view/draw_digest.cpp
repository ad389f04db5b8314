/*
 * Hashes a frame's draw data into one 64-bit number that can be compared with another frame's. The
 * sizes go in first, then each list's vertices, indices and commands in drawing order, so the same
 * shapes in another order normally give another digest.
 */
#include "ui/view/draw_digest.h"

#include <imgui.h>

#include <cstddef>

namespace avrel::view {

uint64_t draw_digest(const ImDrawData& data, int framebuffer_width, int framebuffer_height) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  auto mix = [&h](const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The xor comes before the multiply, as FNV-1a requires, and the unsigned product wraps modulo
    // 2^64 by design.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(&framebuffer_width, sizeof framebuffer_width);
  mix(&framebuffer_height, sizeof framebuffer_height);
  mix(&data.DisplayPos, sizeof data.DisplayPos);
  mix(&data.DisplaySize, sizeof data.DisplaySize);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    mix(list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Mixed field by field, because hashing the whole struct would take in any padding bytes,
      // which may differ between equal commands.
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      mix(&cmd.TextureId, sizeof cmd.TextureId);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
      mix(&cmd.UserCallback, sizeof cmd.UserCallback);
    }
  }
  return h;
}

}  // namespace avrel::view
