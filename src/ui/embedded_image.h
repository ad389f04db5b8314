// The pictures compiled into the program, decoded.
#pragma once

#include <span>
#include <string_view>

#include "core/image.h"

namespace avrel {

// Decodes a compiled-in PNG or JPEG to straight (not premultiplied) RGBA. A compiled-in picture
// always decodes, so a failure stops the program with "image intégrée" and the decoder's error.
// Any thread may call it.
RgbaImage decode_embedded_image(std::string_view bytes);

}  // namespace avrel
