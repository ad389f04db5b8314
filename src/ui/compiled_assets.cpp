/*
 * Finds an avatar's compiled-in preview sheet by walking the table until a key matches.
 */
#include "ui/compiled_assets.h"

namespace avrel {

std::optional<std::string_view> preview_picture(std::string_view key) {
  for (const PreviewPicture& picture : preview_pictures())
    if (picture.key == key) return picture.jpeg;
  return std::nullopt;
}

}  // namespace avrel
