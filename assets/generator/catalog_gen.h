// The sample avatar catalog of the project and its avatar packs.
#pragma once

#include <filesystem>

namespace avrel::gen {

// Writes OUTPUT/catalog.json (52 avatars, the first the game's own PolyBlank, and 8 avatar packs)
// and the packs' files, "avatar-{SHA}.zip", under OUTPUT/packages/, removing avatar packs of an
// earlier run.
void write_catalog(const std::filesystem::path& output);

}  // namespace avrel::gen
