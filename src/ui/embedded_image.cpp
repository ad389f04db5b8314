#include "ui/embedded_image.h"

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>

namespace avrel {

RgbaImage decode_embedded_image(std::string_view bytes) {
  // Compiled-in pictures are trusted data; the side bound only has to let the largest through.
  constexpr uint32_t kMaxSide = 16384;
  auto image = decode_image(std::as_bytes(std::span(bytes.data(), bytes.size())), kMaxSide);
  if (!image) {
    const char* why = stbi_failure_reason();
    std::fprintf(stderr, "image intégrée: %s\n", why ? why : "format inconnu");
    std::abort();
  }
  return std::move(*image);
}

}  // namespace avrel
