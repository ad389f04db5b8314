// Guards before every file operation on a path from outside data or inside the game's folders.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/error.h"

namespace avrel {

// Whether a "/"-separated relative item path may be joined to a destination folder: no empty
// part, no part ending in a blank or a dot, none of the nine forbidden characters, no device name.
bool is_safe_relative_path(std::string_view text);

// Fails with "Lien de dossier refusé" when the path or any ancestor is a link. A missing entry is
// no error; the path need not exist.
Status refuse_links(const std::filesystem::path& path);

}  // namespace avrel
