// The refusal of files that the pack does not list in the game's code folders.
#pragma once

#include <filesystem>

#include "core/error.h"
#include "setup/held_modules.h"

namespace avrel {

// Walks the folder depth first and fails with "Un module inconnu est apparu dans le profil Avrel"
// at the first file that is not a key of `expected`; an entry whose kind cannot be read counts as
// a file. A missing folder, a listing error or a link anywhere fails too.
//
// Components are split at the platform's separators: on Linux only "/", since "\" is a legal
// character of a file name there.
Status refuse_unknown_files(const std::filesystem::path& folder, const ExpectedModules& expected);

}  // namespace avrel
