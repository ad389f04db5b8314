// The pictures compiled into the program, decoded.
#pragma once

#include <string_view>

#include "core/error.h"
#include "core/image.h"

namespace avrel {

// Decodes a compiled-in PNG or JPEG to straight (not premultiplied) RGBA; a failure gives the
// decoder's own text. Any thread may call it.
Result<RgbaImage> decode_compiled_picture(std::string_view bytes);

// The same, for a picture that always decodes: a failure stops the program with "image
// intégrée" and the decoder's error.
RgbaImage decode_embedded_image(std::string_view bytes);

}  // namespace avrel
