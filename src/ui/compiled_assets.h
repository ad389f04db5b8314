// What the window compiles in: the avatar catalog in use until the backend's arrives, the two
// pictures and the avatar preview sheets. Their bytes are the generated ones of assets/.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace avrel {

std::string_view compiled_catalog();  // JSON text of a `CatalogDocument`
std::string_view compiled_logo();     // PNG, 1293 × 1216, RGBA
std::string_view compiled_poster();   // PNG, 1774 × 887, RGB

// A preview sheet: a baseline JPEG of 1920 × 1536 holding 20 frames of 384 × 384, frame f in
// column f mod 5 and row f div 5.
struct PreviewPicture {
  std::string_view key;   // lower-case hexadecimal SHA-256 of the avatar's barcode
  std::string_view jpeg;  // compiled in, never copied
};

// One entry per avatar of the compiled catalog, in ascending key order; avatars that look alike
// may share one sheet's bytes.
std::span<const PreviewPicture> preview_pictures();

// The sheet of the key, by exact comparison in table order; nothing for a key without one.
std::optional<std::string_view> preview_picture(std::string_view key);

}  // namespace avrel
