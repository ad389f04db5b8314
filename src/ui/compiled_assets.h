// What the window compiles in: the avatar catalog in use until the backend's arrives, and the two
// pictures. Their bytes are the generated ones of assets/.
#pragma once

#include <string_view>

namespace avrel {

std::string_view compiled_catalog();  // JSON text of a `CatalogDocument`
std::string_view compiled_logo();     // PNG, 1293 × 1216, RGBA
std::string_view compiled_poster();   // PNG, 1774 × 887, RGB

}  // namespace avrel
