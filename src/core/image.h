// Pictures decoded to 8-bit RGBA at their own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace avrel {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom, not premultiplied

  bool operator==(const RgbaImage&) const = default;
};

// Decodes a PNG (with libpng) or a JPEG (with libjpeg-turbo), told apart by its first bytes.
// Nothing when the bytes are not a picture, or when a side declared in its header is longer than
// `max_side`: the check comes before any pixel is decoded, so a small file cannot make it
// allocate a huge picture. Memory is bounded by the declared sides too: a PNG chunk that claims
// more bytes than the file holds is refused before decoding, no buffer of the PNG decoder may
// grow past what those sides need (about 16 bytes a pixel) plus 64 KiB, and libjpeg sizes its
// buffers from the checked sides alone.
std::optional<RgbaImage> decode_image(std::span<const std::byte> bytes, uint32_t max_side);

// The largest single allocation of this thread's last decode_image: the RGBA buffer, and each
// one the PNG decoder made; for measuring the bound above.
size_t largest_decoder_allocation();

// Why this thread's last decode_image gave nothing: the decoder's own text, or ours.
std::string_view decode_image_failure();

}  // namespace avrel
