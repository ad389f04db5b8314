#include "ui/embedded_image.h"

#include <cstdio>
#include <cstdlib>
#include <span>

namespace avrel {

Result<RgbaImage> decode_compiled_picture(std::string_view bytes) {
  // Compiled-in pictures are trusted data; the side bound only has to let the largest through.
  constexpr uint32_t kMaxSide = 16384;
  auto image = decode_image(std::as_bytes(std::span(bytes.data(), bytes.size())), kMaxSide);
  if (!image) return fail(Error(std::string(decode_image_failure())));
  return std::move(*image);
}

RgbaImage decode_embedded_image(std::string_view bytes) {
  auto image = decode_compiled_picture(bytes);
  if (!image) {
    std::fprintf(stderr, "image intégrée: %s\n", image.error().message().c_str());
    std::abort();
  }
  return std::move(*image);
}

}  // namespace avrel
